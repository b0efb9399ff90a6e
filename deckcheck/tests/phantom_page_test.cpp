// The mass table of doc/phantom.md against a new measurement of the default
// deck, finer than the one that wrote it: every tissue cell has its row, each
// volume and mass agrees within three standard deviations of both, every
// organ's sum and difference from the reference holds, and every organ more
// than 10 % off the reference has its note.

#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace geometry;

namespace {

// A value with its standard deviation. The same type holds figures read from the page and sums
// built up by the test, so it starts at 0 ± 0.
struct Measured {
  double value = 0, sigma = 0;
};

// "152.01 ± 0.20"
Measured measuredText(const std::string& text) {
  Measured m;
  const std::size_t sign = text.find("±");
  EXPECT_NE(sign, std::string::npos) << text;
  m.value = std::stod(text.substr(0, sign));
  // The sign takes more than one byte in UTF-8, so the skip uses the length of the string and not
  // 1. std::stod passes over the blank that follows.
  m.sigma = std::stod(text.substr(sign + std::string("±").size()));
  return m;
}

std::string trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(' ');
  // A field of blanks gives "", which the parser below reads as a value not given. For "  ab "
  // begin is 2 and the last letter is at 3, so 2 characters are kept.
  return begin == std::string::npos ? ""
                                    : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// One table row: a single cell, a group of cells making up an organ, or the whole body. A
// reference of 0 means that none is given, and the difference stays text because the test compares
// it as printed.
struct PageRow {
  std::vector<int> cells; // empty for the whole body
  double density = 0;     // 0 where not given
  Measured volume, mass;
  std::string organ;
  double reference = 0;
  std::string difference;
};

struct Page {
  std::vector<PageRow> rows;
  std::string notes;
};

// Cuts the page at its two markers and reads that part line by line. Lines starting with "- " are
// gathered as notes, table lines become rows, and the rest is passed over.
Page generatedPart() {
  const std::string text = testing_support::readFile(PHANTOM_PAGE);
  const std::size_t begin =
      text.find("<!-- generated: deckcheck --masses tests/golden/default.i -->");
  const std::size_t end = text.find("<!-- end of the generated part -->");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  Page page;
  std::istringstream lines(text.substr(begin, end - begin));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("- ", 0) == 0)
      page.notes += line + "\n";
    // Skips the heading row too. A rule line such as |---| has no blank after its first bar, so it
    // fails the first condition.
    if (line.rfind("| ", 0) != 0 || line.find("| cell |") == 0)
      continue;
    std::vector<std::string> fields;
    // Dropping the first bar keeps an empty field from appearing before the cell numbers.
    // std::getline yields nothing after a closing bar, so eight columns give exactly eight fields.
    std::istringstream cells(line.substr(1));
    for (std::string field; std::getline(cells, field, '|');)
      fields.push_back(trimmed(field));
    EXPECT_EQ(fields.size(), 8u) << line;
    if (fields.size() != 8u)
      continue;
    PageRow row;
    std::istringstream numbers(fields[0]);
    for (std::string n; std::getline(numbers, n, ',');)
      if (trimmed(n) != "all")
        row.cells.push_back(std::stoi(n));
    row.density = fields[2].empty() ? 0 : std::stod(fields[2]);
    row.volume = measuredText(fields[3]);
    row.mass = measuredText(fields[4]);
    row.organ = fields[5];
    row.reference = fields[6].empty() ? 0 : std::stod(fields[6]);
    row.difference = fields[7];
    page.rows.push_back(row);
  }
  return page;
}

// The limit is three combined standard deviations: 152.01 ± 0.20 against 152.70 ± 0.15 differs by
// 0.69 and passes, as 3 * 0.25 is 0.75. The small relative term leaves room for rounding when both
// sigmas are 0.
bool agree(const Measured& page, const Measured& measured) {
  return std::abs(page.value - measured.value) <=
         3 * std::hypot(page.sigma, measured.sigma) + 1e-9 * measured.value;
}

TEST(PhantomPage, MassTableAgreesWithTheMeasurement) {
  const Model model = readDeck(DEFAULT_DECK);
  CheckOptions options;
  options.searchGapsAndOverlaps = false;
  options.volumeRelativeError = 1e-3;
  const CheckReport report = checkDeck(model, options);
  std::map<int, Measured> volume, mass;
  for (const CellVolume& v : report.volumes) {
    const Cell& cell = model.cells[model.cellIndex(v.cell)];
    // MCNP writes a mass density as a negative number, hence the sign change. The limit of 0.1
    // g/cm3 keeps out void and gases such as air; cell 1 is left out whatever its density.
    if (cell.number != 1 && -cell.density >= 0.1) {
      volume[v.cell] = {v.volume, v.sigma};
      mass[v.cell] = {v.mass, -cell.density * v.sigma};
    }
  }

  std::vector<int> allTissue; // the whole body
  for (const auto& [number, v] : volume)
    allTissue.push_back(number);

  const Page page = generatedPart();
  std::map<int, const PageRow*> cellRows;
  for (const PageRow& row : page.rows) {
    const std::vector<int>& cells = row.cells.empty() ? allTissue : row.cells;
    if (row.cells.size() == 1) {
      cellRows[row.cells[0]] = &row;
      const Cell& cell = model.cells[model.cellIndex(row.cells[0])];
      EXPECT_NEAR(row.density, -cell.density, 0.005) << "cell " << row.cells[0];
    }
    Measured v, m;
    for (int c : cells) {
      // This has to stop the test before the lookups below: operator[] would add an empty entry
      // for an unknown cell and so change the size compared at the end.
      ASSERT_EQ(volume.count(c), 1u) << "cell " << c << " is not a tissue cell";
      v.value += volume[c].value;
      // Sigmas add in quadrature, as for independent measurements: 0.3 and 0.4 give 0.5.
      v.sigma = std::hypot(v.sigma, volume[c].sigma);
      m.value += mass[c].value;
      m.sigma = std::hypot(m.sigma, mass[c].sigma);
    }
    EXPECT_TRUE(agree(row.volume, v))
        << "cells of " << cells.front() << ": page " << row.volume.value << " +- "
        << row.volume.sigma << ", measured " << v.value << " +- " << v.sigma;
    EXPECT_TRUE(agree(row.mass, m)) << "cells of " << cells.front() << ": page " << row.mass.value
                                    << ", measured " << m.value << " +- " << m.sigma;
    if (row.reference > 0) {
      // Worked out from the page's own mass, so the printed percentage must match its row exactly.
      // A mass of 1104 against 1000 shows as "+10 %" yet needs a note, because the limit is
      // applied to the unrounded 0.104.
      const double relative = (row.mass.value - row.reference) / row.reference;
      char shown[32];
      std::snprintf(shown, sizeof shown, "%+.0f %%", 100 * relative);
      EXPECT_EQ(row.difference, shown) << row.organ;
      if (std::abs(relative) > 0.10) {
        EXPECT_NE(page.notes.find("- " + row.organ + " ("), std::string::npos)
            << row.organ << " differs by " << shown << " without a note";
      }
    }
  }
  // Each key was found among the tissue cells above, so equal sizes mean that no tissue cell lacks
  // a row of its own. A cell listed twice counts once.
  EXPECT_EQ(cellRows.size(), volume.size()) << "a tissue cell has no row";
  EXPECT_EQ(page.notes.find("not explained"), std::string::npos) << page.notes;
  for (const char* organ : {"lungs", "thyroid", "skeleton", "whole body"}) {
    bool found = false;
    for (const PageRow& row : page.rows)
      found = found || row.organ == organ;
    EXPECT_TRUE(found) << organ;
  }
}

} // namespace
