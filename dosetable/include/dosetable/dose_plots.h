#pragma once

// Pictures of a dose table: the dose of every organ along the source path,
// and per organ a map of the source positions coloured by that organ's dose.
// Each drawing function returns the series it drew, so what a picture shows
// can be checked without looking at its pixels.

#include "dosetable/dose_table.h"
#include "dosetable/path_dose.h"

#include <array>
#include <string>
#include <vector>

namespace dosetable {

struct PlotPoint {
  double x = 0, y = 0;      // along the path: deck index and dose; map: source x and y
  double value = 0;         // the dose (Gy per source particle)
  double low = 0, high = 0; // the dose less and plus its relative error
};

struct PlotSeries {
  std::string name;
  std::vector<PlotPoint> points;
};

struct DrawnPlot {
  std::vector<std::string> files; // the pictures written, one per format
  std::vector<PlotSeries> series;
};

// The part of the x-y plane a map shows (cm): the phantom's trunk and every
// source position of the table, with room around them.
struct MapExtent {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
MapExtent mapExtent(const DoseTable& table);

// A picture to draw under a map, in the map's coordinates (cm): one value
// per pixel (for example a material number of the phantom's top view, 0 for
// air), column i and row j at values[i * ny + j].
struct MapBackground {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int nx = 0, ny = 0;
  std::vector<double> values;
};

// The picture formats: "png" and, where the plotting library has them,
// "svg" and "pdf".
std::vector<std::string> availableFormats();

// One series per organ of the table: the decks in path order (x = 1, 2, ...),
// the positive doses only (a log scale has no room for zero). Per source
// particle, or with `received` (a stay and a source strength) the dose
// received at each position during its stay, in Gy.
std::vector<PlotSeries> doseAlongPathSeries(const DoseTable& table,
                                            const PathDose* received = nullptr);

// The positions (1, 2, ... in path order) whose deck and source position
// stand under their point, at most `most`: all of them when they fit,
// otherwise every k-th from the first, so that labels never crowd or stand
// under another point.
std::vector<std::size_t> labelledPositions(std::size_t decks, std::size_t most);

// The columns of the legend beside the dose along the path: 1 up to 17
// organs, 3 for 50.
std::size_t legendColumns(std::size_t organs);

// The source positions of the organ's rows: series "dose" with a positive
// dose, series "no dose" for the rest (left out when empty).
std::vector<PlotSeries> doseMapSeries(const DoseTable& table, const std::string& organ);

// Draws <baseName>.<format> for each format; throws FileError when a picture
// cannot be written. A picture is written under a temporary name and renamed
// when it is complete.
DrawnPlot plotDoseAlongPath(const DoseTable& table, const std::string& baseName,
                            const std::vector<std::string>& formats,
                            const PathDose* received = nullptr);
DrawnPlot plotDoseMap(const DoseTable& table, const std::string& organ, const std::string& baseName,
                      const std::vector<std::string>& formats,
                      const MapBackground* background = nullptr);

// How series `index` of the dose along the path is drawn: up to 40 series
// differ in colour, glyph or line style.
struct SeriesStyle {
  int colourIndex; // in the plot's colour map
  std::array<int, 3> rgb;
  const char* glyph;
  int lineStyle; // PLplot's line styles 1 to 4
};
SeriesStyle seriesStyle(int index);

// The text beside each source position on an organ's map: its deck number
// and the organ's dose there with its 1 sigma ("0005: 1.28e-15 ± 4.5%", or
// "0005: no dose").
struct PositionLabel {
  double x = 0, y = 0;
  std::string text;
};
std::vector<PositionLabel> mapLabels(const DoseTable& table, const std::string& organ);

// The organs of the table in row order, each once.
std::vector<std::string> organsOf(const DoseTable& table);

// A file-name part for an organ: "stomach (cell 11)" gives "stomach_cell_11".
std::string organFileName(const std::string& organ);

} // namespace dosetable
