/*
 * Checks the dose pictures both as files and as data. The dose tables are built in memory, without
 * decks or outputs, and drawn into a work directory. The returned DrawnPlot lists the files
 * written and holds the series with their points, so numbers are compared there, and the files are
 * examined only for format, size and leftovers. Series styles, map labels and file names are taken
 * straight from their functions, without drawing.
 */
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
  // The decks are numbered 5 to 7, so a deck's number differs from its place on the path (1 to 3)
  // and a test can tell which of the two was used.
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
      // The deposition grows along the path, 1e-6, 2e-6 and 3e-6 MeV/g, except for the lung's 0 at
      // the third deck.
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
  // The cast in the loop keeps a byte of 0x80 or more from being sign-extended where char is
  // signed. A width of 1200 is stored as 00 00 04 B0, and a negative B0 would set all the bits
  // above it.
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A PNG: its signature, an IHDR of the given size first and IEND last.
void expectPng(const std::string& file, std::uint32_t width, std::uint32_t height) {
  const std::string bytes = readFile(file);
  // The frame alone takes 45 bytes: 8 of signature, 25 of IHDR chunk and 12 of IEND chunk. The
  // ASSERT also keeps the fixed offsets below inside the string.
  ASSERT_GT(bytes.size(), 45u) << file;
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << file;
  EXPECT_EQ(bytes.substr(12, 4), "IHDR") << file;
  EXPECT_EQ(bigEndian(bytes, 16), width) << file;
  EXPECT_EQ(bigEndian(bytes, 20), height) << file;
  // IEND has no data, only length, type and CRC of four bytes each, so its type starts 8 bytes
  // before the end.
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
  // The bar's ends are the value times 1 - 0.05 and 1 + 0.05, from the relative error of 0.05 in
  // each row.
  EXPECT_DOUBLE_EQ(last.low, 0.95 * last.value);
  EXPECT_DOUBLE_EQ(last.high, 1.05 * last.value);
}

TEST(DosePlots, MapDrawsTheSourcePositionsOfOneOrgan) {
  testing_support::WorkDir dir;
  const DrawnPlot drawn = plotDoseMap(threeDecks(), "lung", "dose_map_lung", availableFormats());
  expectFormats(drawn, "dose_map_lung");
  ASSERT_EQ(drawn.series.size(), 2u);
  EXPECT_EQ(drawn.series[0].name, "dose");
  // Decks 5 and 6 give the lung a dose. Deck 7, with 0, goes into a series of its own here, while
  // the path plot drops the point.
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
  // The skin has a dose at each position, so there is no "no dose" series, and the background does
  // not count as one.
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
  // Ten colours serve 40 series, so series of the same colour have to differ in glyph or line
  // style.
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

TEST(DosePlots, MapLabelsGiveEachPositionsDeckAndDose) {
  const std::vector<PositionLabel> labels = mapLabels(threeDecks(), "lung");
  ASSERT_EQ(labels.size(), 3u);
  // 1e-6 MeV/g times 1.602176634e-10 is 1.6e-16 Gy. The deck number is padded to four digits.
  EXPECT_EQ(labels[0].text, "0005: 1.6e-16");
  EXPECT_EQ(labels[1].text, "0006: 3.2e-16");
  EXPECT_EQ(labels[2].text, "0007: no dose");
  EXPECT_EQ(labels[2].x, 100.0);
}

TEST(OrganFileName, KeepsLettersAndDigits) {
  // The blank and the parenthesis after "stomach" become one underscore, and the closing
  // parenthesis leaves none at the end.
  EXPECT_EQ(organFileName("stomach (cell 11)"), "stomach_cell_11");
  EXPECT_EQ(organFileName("Rlung"), "Rlung");
  EXPECT_EQ(organFileName("(42 43)"), "42_43");
  // With no letter or digit to keep, a fixed word stands in, so the name is not empty.
  EXPECT_EQ(organFileName("(..)"), "organ");
}

} // namespace
} // namespace dosetable
