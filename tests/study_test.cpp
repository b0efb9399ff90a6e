// A whole study as a user runs it: decks with every organ tallied, the MCNP
// stand-in on each, then dosetable with the dose along the path and the
// report.

#include "parameter_set.h"
#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(field);
  return out;
}

std::vector<std::vector<std::string>> rowsWhere(const std::string& file, std::size_t column,
                                                const std::string& value) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : linesOf(readFile(file))) {
    const auto f = fields(line);
    if (f.size() > column && f[column] == value) {
      rows.push_back(f);
    }
  }
  return rows;
}

TEST(Study, EveryOrganDecksThroughTheStandInGiveTheEffectiveDoseAlongThePath) {
  testing_support::WorkDir dir;
  testing_support::writeParameters(
      {{"organs.tmp", "all"}, {"n.tmp", "3"}, {"x.tmp", "-100\n-140\n-180"}, {"y.tmp", "0\n0\n0"}});
  auto run = runCommand("'" DECKMAKER_PATH "' </dev/null");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* deck : {"0001", "0002", "0003"}) {
    run = runCommand(std::string("'" MCNP_STANDIN_PATH "' i=") + deck + ".i o=" + deck + ".o");
    ASSERT_EQ(run.status, 0) << run.err;
  }
  run = runCommand("'" DOSETABLE_PATH "' --speed 20 --activity 3.7e7 --yield 0.85 --report");
  ASSERT_EQ(run.status, 0) << run.err;

  // Every deck: the effective dose over 0.87 of the weights, every tissue
  // of the phantom with a dose, the breast and the salivary glands without.
  const auto effective = rowsWhere("tissue_doses.csv", 4, "effective dose, male phantom");
  ASSERT_EQ(effective.size(), 3u);
  for (const auto& row : effective) {
    EXPECT_EQ(row[5], "0.87") << row[0];
    EXPECT_GT(std::stod(row[8]), 0) << row[0];
  }
  for (const auto& line : linesOf(readFile("tissue_doses.csv"))) {
    const auto row = fields(line);
    if (row[0] == "deck" || row[4] == "remainder" || row[4] == "effective dose, male phantom") {
      continue;
    }
    const bool absent = row[4] == "breast" || row[4] == "salivary glands";
    EXPECT_EQ(row[8].empty(), absent) << line;
  }

  // The path: 20 cm/s over legs of 40 cm, so 1, 2 and 1 s; the total is
  // the sum of the positions' effective doses times 3.7e7 * 0.85 * seconds.
  const double seconds[] = {1, 2, 1};
  double total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    total += std::stod(effective[i][8]) * 3.7e7 * 0.85 * seconds[i];
  }
  const auto path = rowsWhere("path_dose.csv", 5, "effective dose, male phantom");
  ASSERT_EQ(path.size(), 4u);
  EXPECT_EQ(path[1][4], "2");
  EXPECT_EQ(path[3][0], "total");
  EXPECT_NEAR(std::stod(path[3][8]) / total, 1, 1e-4);

  // The report says the outputs are the stand-in's.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  ASSERT_EQ(runCommand("pdftotext study_report.pdf report.txt").status, 0);
  std::string flat;
  for (char c : readFile("report.txt")) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank || (!flat.empty() && flat.back() != ' ')) {
      flat += blank ? ' ' : c;
    }
  }
  for (const char* deck : {"0001", "0002", "0003"}) {
    EXPECT_NE(flat.find(std::string(deck) + ", every organ: stand-in, not MCNP"), std::string::npos)
        << deck;
  }
}

} // namespace
