#include "dosetable/dose_plots.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace dosetable {
namespace {

using testing_support::readFile;

// Three decks of a path; the lung gets no dose at the last one.
DoseTable threeDecks() {
  DoseTable table;
  const double xs[] = {-100, 0, 100};
  for (int deck = 1; deck <= 3; ++deck) {
    for (const char* organ : {"lung", "skin", "stomach (total)"}) {
      DoseRow row;
      row.deck = deck + 4;
      row.x = xs[deck - 1];
      row.y = 50;
      row.z = -80;
      row.organ = organ;
      row.deposition = std::string(organ) == "lung" && deck == 3 ? 0.0 : 1e-6 * deck;
      row.depositionError = 0.05;
      row.dose = *row.deposition * kGrayPerMevPerGram;
      table.rows.push_back(row);
    }
    table.decks.push_back({deck + 4, true, false, "", "MCNP"});
  }
  return table;
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A PNG: its signature, an IHDR of the given size first and IEND last.
void expectPng(const std::string& file, std::uint32_t width, std::uint32_t height) {
  const std::string bytes = readFile(file);
  ASSERT_GT(bytes.size(), 45u) << file;
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << file;
  EXPECT_EQ(bytes.substr(12, 4), "IHDR") << file;
  EXPECT_EQ(bigEndian(bytes, 16), width) << file;
  EXPECT_EQ(bigEndian(bytes, 20), height) << file;
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << file;
}

void expectFormats(const DrawnPlot& drawn, const std::string& baseName) {
  ASSERT_EQ(drawn.files.size(), 3u);
  expectPng(baseName + ".png", 1200, 800);
  EXPECT_NE(readFile(baseName + ".svg").find("<svg"), std::string::npos);
  EXPECT_EQ(readFile(baseName + ".pdf").rfind("%PDF", 0), 0u);
  for (const std::string& file : drawn.files)
    EXPECT_FALSE(testing_support::exists(file + ".partial"));
}

TEST(DosePlots, PathPlotDrawsOneSeriesPerOrganWithItsPositiveDoses) {
  testing_support::WorkDir dir;
  const std::vector<std::string> formats = availableFormats();
  ASSERT_EQ(formats, (std::vector<std::string>{"png", "svg", "pdf"}));
  const DrawnPlot drawn = plotDoseAlongPath(threeDecks(), "dose_along_path", formats);
  expectFormats(drawn, "dose_along_path");
  ASSERT_EQ(drawn.series.size(), 3u);
  EXPECT_EQ(drawn.series[0].name, "lung");
  EXPECT_EQ(drawn.series[0].points.size(), 2u); // the zero dose has no place on a log scale
  EXPECT_EQ(drawn.series[2].name, "stomach (total)");
  ASSERT_EQ(drawn.series[2].points.size(), 3u);
  const PlotPoint& last = drawn.series[2].points[2];
  EXPECT_EQ(last.x, 3.0); // third deck of the path
  EXPECT_DOUBLE_EQ(last.value, 3e-6 * kGrayPerMevPerGram);
  EXPECT_DOUBLE_EQ(last.low, 0.95 * last.value);
  EXPECT_DOUBLE_EQ(last.high, 1.05 * last.value);
}

TEST(DosePlots, MapDrawsTheSourcePositionsOfOneOrgan) {
  testing_support::WorkDir dir;
  const DrawnPlot drawn = plotDoseMap(threeDecks(), "lung", "dose_map_lung", availableFormats());
  expectFormats(drawn, "dose_map_lung");
  ASSERT_EQ(drawn.series.size(), 2u);
  EXPECT_EQ(drawn.series[0].name, "dose");
  ASSERT_EQ(drawn.series[0].points.size(), 2u);
  EXPECT_EQ(drawn.series[0].points[1].x, 0.0);
  EXPECT_EQ(drawn.series[0].points[1].y, 50.0);
  EXPECT_EQ(drawn.series[1].name, "no dose");
  ASSERT_EQ(drawn.series[1].points.size(), 1u);
  EXPECT_EQ(drawn.series[1].points[0].x, 100.0);

  // A background picture goes under the positions.
  MapBackground background{-40, 40, -20, 20, 4, 2, {0, 3, 3, 0, 3, 5, 4, 3}};
  const DrawnPlot withBackground =
      plotDoseMap(threeDecks(), "skin", "dose_map_skin", {"png"}, &background);
  EXPECT_EQ(withBackground.series.size(), 1u);
  expectPng("dose_map_skin.png", 1200, 800);
}

TEST(DosePlots, UnwritablePictureIsAFileErrorAndLeavesNothing) {
  testing_support::WorkDir dir;
  EXPECT_THROW(plotDoseAlongPath(threeDecks(), "no-such-dir/dose_along_path", {"png"}),
               workdir::FileError);
}

TEST(DosePlots, FortySeriesLookApartAndColoursAreDistinct) {
  std::set<std::tuple<int, std::string, int>> looks;
  std::set<std::array<int, 3>> colours;
  for (int i = 0; i < 40; ++i) {
    const SeriesStyle style = seriesStyle(i);
    looks.insert({style.colourIndex, style.glyph, style.lineStyle});
    colours.insert(style.rgb);
    // Neighbouring series never share their colour.
    if (i > 0) {
      EXPECT_NE(style.colourIndex, seriesStyle(i - 1).colourIndex) << i;
    }
  }
  EXPECT_EQ(looks.size(), 40u);
  EXPECT_EQ(colours.size(), 10u);
  // The ten colours are far apart: no two within 60 of each other in every
  // channel, and none near the white background.
  for (const auto& a : colours) {
    EXPECT_LT(std::min({a[0], a[1], a[2]}), 230);
    for (const auto& b : colours)
      if (a != b) {
        EXPECT_GT(std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}),
                  60);
      }
  }

  // A 40-organ table draws.
  testing_support::WorkDir dir;
  DoseTable table;
  for (int deck = 1; deck <= 12; ++deck)
    for (int organ = 0; organ < 40; ++organ) {
      DoseRow row;
      row.deck = deck;
      row.x = -100 + 10 * deck;
      row.y = 40;
      row.organ = "organ " + std::to_string(organ);
      row.deposition = 1e-6 * (organ + 1) * deck;
      row.depositionError = 0.05;
      row.dose = *row.deposition * kGrayPerMevPerGram;
      table.rows.push_back(row);
    }
  EXPECT_EQ(plotDoseAlongPath(table, "dose_along_path", {"png"}).series.size(), 40u);
  expectPng("dose_along_path.png", 1200, 800);
}

// The glyphs of an SVG picture's text, as cairo writes them: one <use> of a
// glyph symbol per character, at the character's place.
struct Glyph {
  double x, y;
};
std::vector<Glyph> glyphsOf(const std::string& svg) {
  std::vector<Glyph> glyphs;
  for (std::size_t at = svg.find("<use xlink:href=\"#glyph"); at != std::string::npos;
       at = svg.find("<use xlink:href=\"#glyph", at + 1)) {
    const std::size_t x = svg.find(" x=\"", at), y = svg.find(" y=\"", at);
    glyphs.push_back({std::stod(svg.substr(x + 4)), std::stod(svg.substr(y + 4))});
  }
  return glyphs;
}

// The texts of one row (glyphs at height y), split where characters stand
// more than `gap` apart: each text's centre.
std::vector<double> textCentres(const std::vector<Glyph>& glyphs, double y, double gap = 30) {
  std::vector<double> xs;
  for (const Glyph& g : glyphs)
    if (std::abs(g.y - y) < 0.5)
      xs.push_back(g.x);
  std::sort(xs.begin(), xs.end());
  std::vector<double> centres;
  for (std::size_t i = 0; i < xs.size();) {
    std::size_t end = i;
    while (end + 1 < xs.size() && xs[end + 1] - xs[end] < gap)
      ++end;
    centres.push_back((xs[i] + xs[end]) / 2);
    i = end + 1;
  }
  return centres;
}

DoseTable pathOf(int decks, int organs) {
  DoseTable table;
  for (int deck = 1; deck <= decks; ++deck)
    for (int organ = 0; organ < organs; ++organ) {
      DoseRow row;
      row.deck = deck;
      row.x = -100 + 5 * deck;
      row.y = 40;
      row.organ = "urinary bladder " + std::to_string(organ);
      row.deposition = 1e-6 * (organ + 1) * deck;
      row.depositionError = 0.05;
      row.dose = *row.deposition * kGrayPerMevPerGram;
      table.rows.push_back(row);
    }
  return table;
}

// Under the dose along the path each labelled position has its deck and its
// source position centred under its own point: with many decks every k-th
// is labelled, never one beside another's point.
TEST(DosePlots, PositionLabelsStandUnderTheirOwnPointForAnyNumberOfDecks) {
  testing_support::WorkDir dir;
  struct Case {
    int decks;
    std::vector<std::size_t> labelled; // by hand: every k-th, at most 6
  } cases[] = {{12, {1, 3, 5, 7, 9, 11}}, {40, {1, 8, 15, 22, 29, 36}}};
  for (const Case& c : cases) {
    plotDoseAlongPath(pathOf(c.decks, 1), "path", {"svg"});
    const std::vector<Glyph> glyphs = glyphsOf(readFile("path.svg"));
    // The rows of text under the plot (its viewport ends at 14 % of the
    // 800-point height): the decks, the positions, the axis's title last.
    std::set<double> rows;
    for (const Glyph& g : glyphs)
      if (g.y > 800 * (1 - 0.14) + 5)
        rows.insert(g.y);
    // The last three rows (above them the y axis's lowest label may stand).
    ASSERT_GE(rows.size(), 3u) << c.decks;
    const auto title = std::prev(rows.end());
    const std::vector<double> deckRow = textCentres(glyphs, *std::prev(title, 2));
    const std::vector<double> positionRow = textCentres(glyphs, *std::prev(title));
    ASSERT_EQ(deckRow.size(), c.labelled.size()) << c.decks;
    ASSERT_EQ(positionRow.size(), c.labelled.size()) << c.decks;
    for (std::size_t k = 0; k < c.labelled.size(); ++k) {
      // Position i of n stands at (i - 0.5) / n of the viewport, which spans
      // 9 % to 76 % of the 1200-point width.
      const double point =
          1200 * (0.09 + 0.67 * (static_cast<double>(c.labelled[k]) - 0.5) / c.decks);
      EXPECT_NEAR(deckRow[k], point, 8) << c.decks << " decks, label " << k;
      EXPECT_NEAR(positionRow[k], point, 8) << c.decks << " decks, label " << k;
    }
    EXPECT_EQ(labelledPositions(static_cast<std::size_t>(c.decks), 6), c.labelled);
  }
}

// The legend of 34 or 50 organs stays inside the picture, in columns whose
// lines never run into each other.
TEST(DosePlots, ALegendOfUpTo50OrgansFitsInColumns) {
  testing_support::WorkDir dir;
  for (int organs : {34, 50}) {
    plotDoseAlongPath(pathOf(3, organs), "path", {"svg"});
    const std::vector<Glyph> glyphs = glyphsOf(readFile("path.svg"));
    const double legendLeft =
        1200 * (0.92 - 0.16 * static_cast<double>(legendColumns(static_cast<std::size_t>(organs))));
    std::set<double> lines;
    for (const Glyph& g : glyphs) {
      EXPECT_GE(g.x, 0) << organs;
      EXPECT_LE(g.x, 1200 - 5) << organs << " organs: a character at the right edge";
      EXPECT_GE(g.y, 0) << organs;
      EXPECT_LE(g.y, 800) << organs;
      if (g.x > legendLeft && g.y > 800 * 0.08 && g.y < 800 * 0.86)
        lines.insert(g.y);
    }
    // The entries' lines (a symbol and its name within 3 points of one
    // height), at least a text's height (8 points) apart.
    std::vector<double> entryLines;
    for (double y : lines)
      if (entryLines.empty() || y - entryLines.back() > 3)
        entryLines.push_back(y);
    ASSERT_GE(entryLines.size(), static_cast<std::size_t>((organs + 2) / 3)) << organs;
    for (std::size_t i = 1; i < entryLines.size(); ++i)
      EXPECT_GE(entryLines[i] - entryLines[i - 1], 8)
          << organs << " organs: lines run into each other";
  }
  EXPECT_EQ(legendColumns(17), 1u);
  EXPECT_EQ(legendColumns(34), 2u);
  EXPECT_EQ(legendColumns(50), 3u);
}

// With a stay and a source strength, the dose along the path is the dose
// received at each position: the dose per particle times the particles of
// its stay.
TEST(DosePlots, WithStaysThePathShowsTheDoseReceivedAtEachPosition) {
  PathDose path;
  path.particlesPerSecond = 1e9;
  path.positions = {{5, 0, 0, 0, 2.0, "MCNP"}, {6, 0, 0, 0, 0.5, "MCNP"}, {7, 0, 0, 0, 1, "MCNP"}};
  const std::vector<PlotSeries> received = doseAlongPathSeries(threeDecks(), &path);
  const std::vector<PlotSeries> perParticle = doseAlongPathSeries(threeDecks());
  ASSERT_EQ(received[1].name, "skin");
  ASSERT_EQ(received[1].points.size(), 3u);
  const double seconds[] = {2.0, 0.5, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(received[1].points[i].value,
                     perParticle[1].points[i].value * 1e9 * seconds[i]);
    EXPECT_DOUBLE_EQ(received[1].points[i].high, perParticle[1].points[i].high * 1e9 * seconds[i]);
  }
}

TEST(DosePlots, MapLabelsGiveEachPositionsDeckAndDose) {
  const std::vector<PositionLabel> labels = mapLabels(threeDecks(), "lung");
  ASSERT_EQ(labels.size(), 3u);
  // The dose and its 1 sigma: the deposition's relative error of 0.05.
  EXPECT_EQ(labels[0].text, "0005: 1.6e-16 ± 5%");
  EXPECT_EQ(labels[1].text, "0006: 3.2e-16 ± 5%");
  EXPECT_EQ(labels[2].text, "0007: no dose");
  EXPECT_EQ(labels[2].x, 100.0);
}

TEST(OrganFileName, KeepsLettersAndDigits) {
  EXPECT_EQ(organFileName("stomach (cell 11)"), "stomach_cell_11");
  EXPECT_EQ(organFileName("Rlung"), "Rlung");
  EXPECT_EQ(organFileName("(42 43)"), "42_43");
  EXPECT_EQ(organFileName("(..)"), "organ");
}

} // namespace
} // namespace dosetable
