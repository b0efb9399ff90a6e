// A whole study as a user runs it: decks with every organ tallied, the MCNP
// stand-in on each, then dosetable with the dose along the path and the
// report.

#include "parameter_set.h"
#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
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

  // The report's first page is the answer: the path's effective dose with its
  // 1 sigma and covered weights, the source and stays, that the numbers are
  // the stand-in's, and that its checks were not computed (never "passed").
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  }
  ASSERT_EQ(runCommand("pdftotext -f 1 -l 1 -layout study_report.pdf page1.txt").status, 0);
  std::string flat;
  for (char c : readFile("page1.txt")) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank || (!flat.empty() && flat.back() != ' ')) {
      flat += blank ? ' ' : c;
    }
  }
  char effectiveLine[160];
  std::snprintf(effectiveLine, sizeof effectiveLine,
                "Effective dose along the path (male phantom): %.4e Sv +- %.2e Sv (1 sigma), "
                "covering 0.87 of the tissue weights",
                std::stod(path[3][8]), std::stod(path[3][9]));
  // Values: the flux and deposition columns filled in doses.csv.
  int values = 0;
  for (const auto& line : linesOf(readFile("doses.csv"))) {
    const auto row = fields(line);
    if (row[0] != "deck") {
      values += (row[6].empty() ? 0 : 1) + (row[9].empty() ? 0 : 1);
    }
  }
  const std::string expected[] = {
      effectiveLine,
      "Source strength: 3.145e+07 particles per second",
      "Stay: 0001 1 s, 0002 2 s, 0003 1 s, 4 s in all",
      "Numbers from: stand-in, not MCNP",
      "the ten checks were not computed for " + std::to_string(values) + " of " +
          std::to_string(values) + " values",
  };
  // The five highest tissues over the path, from tissue_doses.csv: each
  // deck's equivalent dose times 3.7e7 * 0.85 per second times its stay.
  std::map<std::string, double> overPath;
  for (const auto& line : linesOf(readFile("tissue_doses.csv"))) {
    const auto row = fields(line);
    if (row[0] == "deck" || row[4] == "remainder" || row[4] == "effective dose, male phantom" ||
        row[8].empty()) {
      continue;
    }
    overPath[row[4]] += std::stod(row[8]) * 3.7e7 * 0.85 * seconds[std::stoi(row[0]) - 1];
  }
  std::vector<std::pair<double, std::string>> ranked;
  for (const auto& [tissue, dose] : overPath) {
    ranked.emplace_back(dose, tissue);
  }
  std::sort(ranked.rbegin(), ranked.rend());
  std::string highest = "The 5 highest equivalent doses over the path (1 sigma):";
  std::size_t at = flat.find(highest);
  EXPECT_NE(at, std::string::npos) << flat;
  for (std::size_t i = 0; i < 5 && at != std::string::npos; ++i) {
    const std::size_t name = flat.find(" " + ranked[i].second + " ", at);
    ASSERT_NE(name, std::string::npos) << ranked[i].second << " in " << flat;
    at = name + ranked[i].second.size() + 2;
    EXPECT_NEAR(std::stod(flat.substr(at)) / ranked[i].first, 1, 1e-3) << ranked[i].second;
  }
  for (const std::string& text : expected) {
    EXPECT_NE(flat.find(text), std::string::npos) << text << "\nin: " << flat;
  }
  EXPECT_EQ(flat.find("passed all"), std::string::npos) << flat;
}

} // namespace
