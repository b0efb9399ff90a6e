/*
 * Draws the dose table as pictures with PLplot: one plot of the organs' doses along the source
 * path, and one map of an organ's dose over the source positions. Rows first become plain series
 * of points, which the drawing code uses and also hands back to the caller. For each wanted format
 * a fresh picture is opened, the same drawing steps run on it, and its bytes are gathered in
 * memory until they are written as a whole. Doses are placed by their base-10 logarithms, so rows
 * without a positive dose are kept apart.
 */
#include "dosetable/dose_plots.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <plstream.h>
#include <unistd.h>
#include <vector>

namespace dosetable {

namespace {

// Colours of the series (cmap0 from index 2; 0 is the white background,
// 1 the black of axes and text): ten that stay apart from each other (black
// among them), and
// grey (index 12) for positions without a dose.
constexpr int kColours[][3] = {
    {0, 0, 0},      {255, 255, 255}, {31, 119, 180},  {255, 127, 14},  {44, 160, 44},
    {214, 39, 40},  {148, 103, 189}, {140, 86, 75},   {227, 119, 194}, {0, 0, 0},
    {188, 189, 34}, {23, 190, 207},  {102, 102, 102},
};
constexpr int kColourCount = sizeof kColours / sizeof kColours[0];
// Series take the indices 2 to 11, so adding a colour to them also means moving the grey at 12.
constexpr int kFirstSeriesColour = 2;
constexpr int kSeriesColours = 10;
constexpr int kGreyColour = 12;
// With each colour a glyph and a line style: every ten series the glyph
// and the dashes change, so 40 series have 40 looks.
constexpr const char* kGlyphs[] = {"●", "■", "▲", "◆"};
constexpr int kGlyphCount = sizeof kGlyphs / sizeof kGlyphs[0];
// Must have as many entries as the glyphs, since one group index picks from both.
constexpr int kLineStyles[] = {1, 2, 3, 4}; // solid, short, long, long-short dashes

constexpr int kWidth = 1200, kHeight = 800;

// At most this many position labels under the dose along the path.
constexpr double kMostPositionLabels = 6;

// A format other than these three gives null, so formats must be limited to the names that
// availableFormats tries.
const char* deviceOf(const std::string& format) {
  if (format == "png")
    return "pngcairo";
  if (format == "svg")
    return "svgcairo";
  if (format == "pdf")
    return "pdfcairo";
  return nullptr;
}

bool deviceAvailable(const char* device) {
  // plgDevs fills arrays that the caller provides.
  std::vector<const char*> menuList(128), nameList(128);
  const char** menus = menuList.data();
  const char** names = nameList.data();
  // The count goes in as the room in the arrays and comes back as the number of devices, which
  // then bounds the search.
  int count = static_cast<int>(nameList.size());
  plgDevs(&menus, &names, &count);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(names[i], device) == 0)
      return true;
  return false;
}

// Text as the plotting library shows it: "#" starts its escape sequences.
std::string plotText(const std::string& text) {
  // "node #2" is passed on as "node ##2", which PLplot prints with a single sign.
  std::string shown;
  for (char c : text)
    shown += c == '#' ? std::string("##") : std::string(1, c);
  return shown;
}

// What a PLplot stream writes: its bytes, gathered in memory through a C
// stream of our own, so that no file is opened by the plotting library.
struct PictureBytes {
  std::string bytes;
  // Set when the C stream is closed, so that its owner can tell whether it still has to close it.
  bool closed = false;

  // The cookie is the PictureBytes itself. Returning the full size tells the C library that all
  // bytes were taken.
  static ssize_t write(void* cookie, const char* data, std::size_t size) {
    static_cast<PictureBytes*>(cookie)->bytes.append(data, size);
    return static_cast<ssize_t>(size);
  }
  static int close(void* cookie) {
    static_cast<PictureBytes*>(cookie)->closed = true;
    return 0;
  }
};

// One picture file: a PLplot stream drawing into memory; finish() writes
// the picture as every file is written (workdir/atomic_file.h), whole or
// not at all, never through a link.
class Picture {
public:
  Picture(const std::string& file, const std::string& format) : file_(file) {
    // Only write and close are supplied. The stream can neither be read nor moved back, so the
    // bytes must arrive in file order.
    const cookie_io_functions_t functions{nullptr, &PictureBytes::write, nullptr,
                                          &PictureBytes::close};
    stream_ = std::make_unique<plstream>();
    output_ = fopencookie(&bytes_, "w", functions);
    if (output_ == nullptr)
      throw workdir::FileError(file_, 0, std::string("cannot be drawn: ") + std::strerror(errno));
    // Device, output stream, page size and colours have to be set before init(), which starts the
    // device with them.
    stream_->sdev(deviceOf(format));
    stream_->sfile(output_);
    stream_->spage(0, 0, kWidth, kHeight, 0, 0);
    int red[kColourCount], green[kColourCount], blue[kColourCount];
    for (int i = 0; i < kColourCount; ++i) {
      red[i] = kColours[i][0];
      green[i] = kColours[i][1];
      blue[i] = kColours[i][2];
    }
    // The table's first two entries are overridden here, so changing them in the table does not
    // change the pictures.
    red[0] = green[0] = blue[0] = 255; // background
    red[1] = green[1] = blue[1] = 0;   // axes and text
    stream_->scmap0(red, green, blue, kColourCount);
    stream_->init();
  }
  // Covers a drawing that ends in an exception: the streams are closed, but no file is written.
  ~Picture() { end(); }
  // A copy would leave its C stream writing into the bytes of the other object.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  plstream& operator*() { return *stream_; }
  plstream* operator->() { return stream_.get(); }

  // The stream must end first, because buffered data and the closing part of the picture reach the
  // bytes only then.
  void finish() {
    end();
    workdir::writeFileAtomically(file_, bytes_.bytes);
  }

private:
  // Ends the stream, which closes its C stream (or this does).
  void end() {
    // Ending the PLplot stream may close the C stream as well, which the flag shows; closing it
    // twice would be an error. Clearing the pointer lets a second call do nothing, as when the
    // destructor follows finish().
    stream_.reset();
    if (output_ != nullptr && !bytes_.closed)
      std::fclose(output_);
    output_ = nullptr;
  }

  std::string file_;
  // Declared before the PLplot stream and so destroyed after it, since that stream may still write
  // here while it ends.
  PictureBytes bytes_;
  FILE* output_ = nullptr;
  std::unique_ptr<plstream> stream_;
};

// The decks of the table's rows in path order, with their positions.
struct PathDeck {
  int deck;
  double x, y;
};

std::vector<PathDeck> pathDecks(const DoseTable& table) {
  std::vector<PathDeck> decks;
  // Only the last entry is compared, so the rows of one deck must stand together in the table.
  // Rows of the decks 1, 1, 2 give two entries.
  for (const DoseRow& row : table.rows)
    if (decks.empty() || decks.back().deck != row.deck)
      decks.push_back({row.deck, row.x, row.y});
  return decks;
}

// The row must have a dose. The dose is a constant times the deposition, so both share one
// relative error: 2e-14 with 0.1 gives a bar from 1.8e-14 to 2.2e-14. A missing error gives a bar
// of no length.
PlotPoint dosePoint(double x, double y, const DoseRow& row) {
  const double dose = *row.dose;
  const double error = row.depositionError.value_or(0);
  return {x, y, dose, dose * (1 - error), dose * (1 + error)};
}

// Whole decades around the doses of the series.
std::pair<double, double> decadeRange(const std::vector<PlotSeries>& series, bool withErrors) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const PlotSeries& s : series)
    for (const PlotPoint& p : s.points) {
      // A lower end of zero or less has no logarithm, so the value itself takes its place. The
      // values must be positive, which the series builders see to.
      low = std::min(low, std::log10(withErrors && p.low > 0 ? p.low : p.value));
      high = std::max(high, std::log10(withErrors ? p.high : p.value));
    }
  // Still at the starting infinities, so there was no point; one decade stands in to give the axes
  // a range.
  if (low > high)
    return {-1, 0};
  // Doses of 3e-15 and 2e-13 have logarithms of about -14.5 and -12.7, which gives the range -15
  // to -12.
  low = std::floor(low);
  high = std::ceil(high);
  // A lone dose at an exact power of ten would give a range of no width, and the map divides by
  // that width.
  if (high <= low)
    high = low + 1;
  return {low, high};
}

// A position's label under the dose along the path, in two rows so that
// neighbouring labels never run into each other: the deck, and under it
// the source position.
std::string deckLabel(const PathDeck& deck) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", deck.deck);
  return text;
}
std::string positionLabel(const PathDeck& deck) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.4g, %.4g)", deck.x, deck.y);
  return text;
}

struct PathLabels {
  std::vector<PathDeck> decks;
};

// PLplot calls this for each custom axis label and passes the PathLabels as data. Positions count
// from 1, so the value 3 shows decks[2]; values between positions or beyond the path get an empty
// label.
void labelPathTick(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  const auto& decks = static_cast<const PathLabels*>(data)->decks;
  const long index = std::lround(value);
  label[0] = '\0';
  if (axis == PL_X_AXIS && std::fabs(value - static_cast<double>(index)) < 1e-6 && index >= 1 &&
      index <= static_cast<long>(decks.size()))
    std::snprintf(label, static_cast<std::size_t>(length), "%s",
                  deckLabel(decks[static_cast<std::size_t>(index - 1)]).c_str());
}

// Runs the same drawing once per format. The series come by value, because the callers' drawing
// code still refers to their own copy.
template <typename Draw>
DrawnPlot drawEach(const std::string& baseName, const std::vector<std::string>& formats,
                   std::vector<PlotSeries> series, Draw draw) {
  DrawnPlot drawn;
  for (const std::string& format : formats) {
    const std::string file = baseName + "." + format;
    Picture picture(file, format);
    draw(*picture);
    // Written before the next format starts, so an exception in a later format leaves the earlier
    // files in place.
    picture.finish();
    drawn.files.push_back(file);
  }
  drawn.series = std::move(series);
  return drawn;
}

// The scale runs from blue over yellow to red. It replaces the stream's colour map 1, which the
// background greys use too, so it must be set after the background is drawn.
void setDoseColours(plstream& pls) {
  const PLFLT at[] = {0.0, 0.5, 1.0};
  const PLFLT red[] = {0.15, 1.0, 0.8};
  const PLFLT green[] = {0.25, 0.85, 0.0};
  const PLFLT blue[] = {0.85, 0.2, 0.0};
  pls.scmap1n(256);
  pls.scmap1l(true, 3, at, red, green, blue);
}

// The background as filled regions, one grey per value it holds (lighter for
// smaller values; zero, the air, is left white): a few outlines rather than
// a rectangle per pixel.
void drawBackground(plstream& pls, const MapBackground& background) {
  if (background.nx <= 1 || background.ny <= 1 ||
      background.values.size() != static_cast<std::size_t>(background.nx) * background.ny)
    return;
  std::vector<double> values;
  // At most 32 different values are collected; further ones get no region of their own.
  for (double v : background.values)
    if (v > 0 && std::find(values.begin(), values.end(), v) == values.end() && values.size() < 32)
      values.push_back(v);
  if (values.empty())
    return;
  std::sort(values.begin(), values.end());
  // PLplot takes one pointer per column, so the value at column i and row j must lie at i * ny +
  // j. The size check above keeps these pointers within the data.
  std::vector<const PLFLT*> columns;
  for (int i = 0; i < background.nx; ++i)
    columns.push_back(background.values.data() + static_cast<std::size_t>(i) * background.ny);
  const PLFLT at[] = {0.0, 1.0};
  const PLFLT grey[] = {0.93, 0.62};
  pls.scmap1n(256);
  pls.scmap1l(true, 2, at, grey, grey, grey);
  // Region i lies between the levels half-way to its neighbours' values.
  for (std::size_t i = 0; i < values.size(); ++i) {
    // With the values 1 and 3 the regions are 0.5 to 2 and 2 to 6. Starting at half the smallest
    // value keeps the zeros out.
    const double low = i == 0 ? values[0] / 2 : (values[i - 1] + values[i]) / 2;
    const double high = i + 1 == values.size() ? values[i] * 2 : (values[i] + values[i + 1]) / 2;
    // Relative to the largest value: 1 and 3 give 1/3 and 1, hence greys of about 0.83 and 0.62.
    const double shade = values[i] / values.back();
    pls.shade(columns.data(), background.nx, background.ny, nullptr, background.xmin,
              background.xmax, background.ymin, background.ymax, low, high, 1, shade, 1, 0, 0, 0, 0,
              plfill, true, nullptr, nullptr);
  }
}

// What produced the numbers, across the top of the whole picture so that
// even a long mixture of sources fits.
void drawProvenance(plstream& pls, const DoseTable& table) {
  // This viewport covers the whole page and replaces the current one, so each plot must set its
  // own viewport and window after this call.
  pls.vpor(0, 1, 0, 1);
  pls.wind(0, 1, 0, 1);
  pls.col0(1);
  pls.schr(0, 0.7);
  pls.ptex(0.5, 0.975, 1, 0, 0.5, plotText("numbers from: " + tableProvenance(table)).c_str());
}

} // namespace

// Index 13 gives colour 3 of the second group: palette index 5 with the second glyph and short
// dashes. From index 40 on the looks repeat. The index must not be negative.
SeriesStyle seriesStyle(int index) {
  const int colour = index % kSeriesColours;
  const int group = (index / kSeriesColours) % kGlyphCount;
  const int* rgb = kColours[kFirstSeriesColour + colour];
  return SeriesStyle{
      kFirstSeriesColour + colour, {rgb[0], rgb[1], rgb[2]}, kGlyphs[group], kLineStyles[group]};
}

std::vector<PositionLabel> mapLabels(const DoseTable& table, const std::string& organ) {
  std::vector<PositionLabel> labels;
  for (const DoseRow& row : table.rows) {
    if (row.organ != organ)
      continue;
    char text[64];
    // A zero dose is worded like a missing one, in step with doseMapSeries, which sorts the same
    // rows as undosed.
    if (row.dose && *row.dose > 0)
      std::snprintf(text, sizeof text, "%04d: %.3g", row.deck, *row.dose);
    else
      std::snprintf(text, sizeof text, "%04d: no dose", row.deck);
    labels.push_back(PositionLabel{row.x, row.y, text});
  }
  return labels;
}

std::vector<std::string> availableFormats() {
  std::vector<std::string> formats;
  for (const char* format : {"png", "svg", "pdf"})
    if (deviceAvailable(deviceOf(format)))
      formats.emplace_back(format);
  return formats;
}

// The frame is at least 60 by 40 and keeps 15 beyond the outermost sources: a source at x = 40
// moves xmax to 55. An empty table gives the starting frame.
MapExtent mapExtent(const DoseTable& table) {
  MapExtent extent{-30, 30, -20, 20};
  for (const DoseRow& row : table.rows) {
    extent.xmin = std::min(extent.xmin, row.x - 15);
    extent.xmax = std::max(extent.xmax, row.x + 15);
    extent.ymin = std::min(extent.ymin, row.y - 15);
    extent.ymax = std::max(extent.ymax, row.y + 15);
  }
  return extent;
}

// Keeps the order of first appearance, which fixes each organ's series index and with it the
// colour.
std::vector<std::string> organsOf(const DoseTable& table) {
  std::vector<std::string> organs;
  for (const DoseRow& row : table.rows)
    if (std::find(organs.begin(), organs.end(), row.organ) == organs.end())
      organs.push_back(row.organ);
  return organs;
}

std::string organFileName(const std::string& organ) {
  std::string name;
  // Runs of other characters become one underscore, and none is left at either end: "Left lung
  // (cells 3 4)" gives "Left_lung_cells_3_4". The bytes of non-ASCII letters count as other
  // characters.
  for (char c : organ) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep)
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_')
    name.pop_back();
  return name.empty() ? "organ" : name;
}

std::vector<PlotSeries> doseAlongPathSeries(const DoseTable& table) {
  const std::vector<PathDeck> decks = pathDecks(table);
  std::vector<PlotSeries> series;
  for (const std::string& organ : organsOf(table)) {
    PlotSeries s{organ, {}};
    // The x of a point is the deck's place in the path, from 1, so a deck without a dose for this
    // organ leaves its place empty and does not move the others.
    for (std::size_t i = 0; i < decks.size(); ++i)
      for (const DoseRow& row : table.rows)
        if (row.deck == decks[i].deck && row.organ == organ && row.dose && *row.dose > 0)
          s.points.push_back(dosePoint(static_cast<double>(i + 1), *row.dose, row));
    // An organ without points is kept, so that it stays in the legend and the colours of the
    // others do not shift.
    series.push_back(std::move(s));
  }
  return series;
}

std::vector<PlotSeries> doseMapSeries(const DoseTable& table, const std::string& organ) {
  PlotSeries dosed{"dose", {}}, undosed{"no dose", {}};
  for (const DoseRow& row : table.rows) {
    if (row.organ != organ)
      continue;
    if (row.dose && *row.dose > 0)
      dosed.points.push_back(dosePoint(row.x, row.y, row));
    else
      undosed.points.push_back({row.x, row.y, 0, 0, 0});
  }
  // The dosed series stands first even when empty, and the second exists only when it has points;
  // plotDoseMap relies on both.
  std::vector<PlotSeries> series{dosed};
  if (!undosed.points.empty())
    series.push_back(undosed);
  return series;
}

DrawnPlot plotDoseAlongPath(const DoseTable& table, const std::string& baseName,
                            const std::vector<std::string>& formats) {
  std::vector<PlotSeries> series = doseAlongPathSeries(table);
  // Must outlive the drawing, since PLplot holds a pointer to it while the axes are drawn.
  PathLabels labels{pathDecks(table)};
  const auto [low, high] = decadeRange(series, true);
  const double count = static_cast<double>(labels.decks.size());
  const double tickStep = std::max(1.0, std::ceil(count / kMostPositionLabels));
  return drawEach(baseName, formats, series, [&](plstream& pls) {
    pls.adv(0);
    drawProvenance(pls, table);
    pls.vpor(0.09, 0.76, 0.14, 0.92);
    // The half unit on each side keeps the first and last positions off the frame. The y range is
    // in exponents of ten.
    pls.wind(0.5, count + 0.5, low, high);
    pls.col0(1);
    pls.schr(0, 0.8);
    pls.slabelfunc(labelPathTick, &labels);
    pls.box("bcnost", tickStep, 1, "bcnstlv", 0, 0);
    // The positions in a second row under the decks' numbers.
    for (double tick = 1; tick <= count; tick += tickStep)
      pls.mtex("b", 2.8, (tick - 0.5) / count, 0.5,
               positionLabel(labels.decks[static_cast<std::size_t>(tick) - 1]).c_str());
    pls.lab("", "absorbed dose / Gy per source particle", "Organ doses along the source path");
    pls.mtex("b", 4.6, 0.5, 0.5, "deck, and source position (x, y) / cm, in path order");
    // All texts are stored before pointers to them are taken, because a growing vector could move
    // the strings.
    std::vector<std::string> legendTexts;
    for (const PlotSeries& s : series)
      legendTexts.push_back(plotText(s.name));
    std::vector<const char*> names, glyphs;
    std::vector<PLINT> options, colours, lineStyles;
    std::vector<PLFLT> widths, scales;
    std::vector<PLINT> symbolCounts;
    for (std::size_t i = 0; i < series.size(); ++i) {
      const PlotSeries& s = series[i];
      const SeriesStyle style = seriesStyle(static_cast<int>(i));
      const int colour = style.colourIndex;
      const char* glyph = style.glyph;
      std::vector<PLFLT> x, y, ylow, yhigh;
      for (const PlotPoint& p : s.points) {
        x.push_back(p.x);
        y.push_back(std::log10(p.value));
        // A bar that reaches zero or below is drawn down to the lower edge of the frame.
        ylow.push_back(p.low > 0 ? std::log10(p.low) : low);
        yhigh.push_back(std::log10(p.high));
      }
      pls.col0(colour);
      const PLINT n = static_cast<PLINT>(x.size());
      pls.lsty(style.lineStyle);
      if (n > 1)
        pls.line(n, x.data(), y.data());
      // Error bars and glyphs are drawn solid, whatever dashes the series' line has.
      pls.lsty(1);
      if (n > 0) {
        pls.erry(n, x.data(), ylow.data(), yhigh.data());
        pls.schr(0, 0.5);
        pls.string(n, x.data(), y.data(), glyph);
        pls.schr(0, 0.8);
      }
      names.push_back(legendTexts[i].c_str());
      glyphs.push_back(glyph);
      options.push_back(PL_LEGEND_LINE | PL_LEGEND_SYMBOL);
      colours.push_back(colour);
      lineStyles.push_back(style.lineStyle);
      widths.push_back(1.0);
      scales.push_back(0.6);
      symbolCounts.push_back(1);
    }
    pls.col0(1);
    pls.slabelfunc(nullptr, nullptr);
    // The arrays have one entry per series, also for those without points, so the legend can read
    // that many from each.
    if (!series.empty()) {
      PLFLT width = 0, height = 0;
      const PLINT count = static_cast<PLINT>(series.size());
      // Up to 40 entries fit beside the plot when a long list is set smaller.
      const bool long_list = count > 20;
      pls.schr(0, long_list ? 0.55 : 0.8);
      pls.legend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
                 PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.01, 0.0, 0.05, 0,
                 1, 1, count, 1, count, options.data(), 0.8, long_list ? 0.9 : 0.6,
                 long_list ? 1.6 : 2.0, 0.0, colours.data(), names.data(), nullptr, nullptr,
                 nullptr, nullptr, colours.data(), lineStyles.data(), widths.data(), colours.data(),
                 scales.data(), symbolCounts.data(), glyphs.data());
    }
  });
}

DrawnPlot plotDoseMap(const DoseTable& table, const std::string& organ, const std::string& baseName,
                      const std::vector<std::string>& formats, const MapBackground* background) {
  std::vector<PlotSeries> series = doseMapSeries(table, organ);
  // Only the dosed points set the colour range; the others have no logarithm.
  const auto [low, high] = decadeRange({series.front()}, false);
  auto [xmin, xmax, ymin, ymax] = mapExtent(table);
  char heightText[32];
  std::snprintf(heightText, sizeof heightText, "%g", table.rows.empty() ? 0.0 : table.rows[0].z);
  // A background can only widen the frame, so a small one does not cut off source positions.
  if (background) {
    xmin = std::min(xmin, background->xmin);
    xmax = std::max(xmax, background->xmax);
    ymin = std::min(ymin, background->ymin);
    ymax = std::max(ymax, background->ymax);
  }
  return drawEach(baseName, formats, series, [&](plstream& pls) {
    pls.adv(0);
    drawProvenance(pls, table);
    // Equal scales on both axes, so the positions sit as they are.
    pls.vpas(0.1, 0.8, 0.12, 0.9, (ymax - ymin) / (xmax - xmin));
    pls.wind(xmin, xmax, ymin, ymax);
    if (background)
      drawBackground(pls, *background);
    setDoseColours(pls);
    pls.col0(1);
    pls.schr(0, 0.9);
    pls.box("bcnst", 0, 0, "bcnstv", 0, 0);
    pls.lab("x / cm (phantom's left)", "y / cm (phantom's back)",
            ("Dose to " + plotText(organ) +
             " by source position, seen from above at z = " + heightText + " cm")
                .c_str());
    for (const PlotPoint& p : series.front().points) {
      // In a range of -15 to -12 a dose of 1e-13 lies at (-13 + 15) / 3, about 0.67 along the
      // colours.
      const double fraction = (std::log10(p.value) - low) / (high - low);
      pls.col1(std::clamp(fraction, 0.0, 1.0));
      pls.string(1, &p.x, &p.y, "●");
    }
    if (series.size() > 1) {
      pls.col0(kGreyColour);
      for (const PlotPoint& p : series[1].points)
        pls.string(1, &p.x, &p.y, "×");
    }
    // Each position's deck number and dose beside it.
    pls.col0(1);
    pls.schr(0, 0.55);
    const double offset = (xmax - xmin) * 0.012;
    // Labels in the right half stand left of their position, so none runs
    // out of the frame.
    for (const PositionLabel& label : mapLabels(table, organ)) {
      const bool right = label.x > (xmin + xmax) / 2;
      pls.ptex(label.x + (right ? -offset : offset), label.y + offset, 1, 0, right ? 1.0 : 0.0,
               plotText(label.text).c_str());
    }
    pls.col0(1);
    PLFLT width = 0, height = 0;
    PLINT labelOptions[] = {PL_COLORBAR_LABEL_RIGHT};
    const char* labelTexts[] = {"Gy per source particle"};
    const char* axisOptions[] = {"bcvntl"};
    PLFLT ticks[] = {0.0};
    PLINT subTicks[] = {0};
    PLINT valueCounts[] = {2};
    // The bar gets the same exponents that scale the points' colours, so the two agree.
    const PLFLT range[] = {low, high};
    const PLFLT* values[] = {range};
    pls.colorbar(&width, &height, PL_COLORBAR_GRADIENT | PL_COLORBAR_LABEL_RIGHT,
                 PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.03, 0.0, 0.04,
                 0.8, 0, 1, 1, 0.0, 0.0, 0, 0.0, 1, labelOptions, labelTexts, 1, axisOptions, ticks,
                 subTicks, valueCounts, values);
  });
}

} // namespace dosetable
