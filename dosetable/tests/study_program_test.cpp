// dosetable on a whole study: tissue and effective doses, the dose along
// the path, the output directory, a run for some decks, the report.

#include "program_run.h"
#include "run_dir.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace {

using testing_support::exists;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kDosetable = DOSETABLE_PATH;
constexpr double kGrayPerMevPerGram = 1.602176634e-10;

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted) {
      out.push_back(field);
      field.clear();
    } else
      field += c;
  }
  out.push_back(field);
  return out;
}

// The rows of a CSV file whose column `column` is `value`.
std::vector<std::vector<std::string>> rowsWhere(const std::string& file, std::size_t column,
                                                const std::string& value) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : linesOf(readFile(file)))
    if (fields(line).size() > column && fields(line)[column] == value)
      rows.push_back(fields(line));
  return rows;
}

class Study : public ::testing::Test {
protected:
  void SetUp() override {
    // Three positions 100 sqrt(2) cm apart; deck n's outputs hold n times
    // the values of organTallies(1).
    test_outputs::writeRunDeck(GOLDEN_DIR, 4, -100, 0, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 5, 0, -100, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 6, 100, 0, -80);
    std::string list;
    for (const char* script : {"0004.sh", "0005.sh", "0006.sh"})
      list += std::string(" ") + script + "\n";
    writeFile("sequence.dat", list);
  }
  testing_support::WorkDir dir_;
};

TEST_F(Study, SpeedActivityAndYieldGiveThePathDoseWithItsSigma) {
  const auto run =
      runCommand(kDosetable + " --no-plots --json --speed 10 --activity 1e6 --yield 0.85");
  ASSERT_EQ(run.status, 0) << run.err;
  // Stays: half of 141.421 cm at the ends, all of it in the middle, at 10 cm/s.
  const double half = 100 * std::sqrt(2.0) / 2 / 10;
  const double seconds[] = {half, 2 * half, half};
  // The right lung's deposition (tally 6, the second of the 28): 2e-6 MeV/g
  // per unit of the deck's scale, relative error 0.01.
  const double rate = 1e6 * 0.85;
  double total = 0, variance = 0;
  const int scale[] = {4, 5, 6};
  for (int i = 0; i < 3; ++i) {
    const double dose = scale[i] * 2e-6 * kGrayPerMevPerGram * rate * seconds[i];
    total += dose;
    variance += std::pow(0.01 * dose, 2);
  }
  const auto rows = rowsWhere("path_dose.csv", 6, "Rlung");
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(std::stod(rows[static_cast<std::size_t>(i)][4]), seconds[i], 1e-4);
  EXPECT_EQ(rows[3][0], "total");
  EXPECT_NEAR(std::stod(rows[3][8]) / total, 1, 1e-5);
  EXPECT_NEAR(std::stod(rows[3][9]) / std::sqrt(variance), 1, 1e-5);

  // The effective dose: per position in tissue_doses.csv, times the stay.
  const auto perParticle = rowsWhere("tissue_doses.csv", 4, "effective dose, male phantom");
  ASSERT_EQ(perParticle.size(), 3u);
  double effective = 0;
  for (int i = 0; i < 3; ++i)
    effective += std::stod(perParticle[static_cast<std::size_t>(i)][8]) * rate * seconds[i];
  const auto path = rowsWhere("path_dose.csv", 5, "effective dose, male phantom");
  ASSERT_EQ(path.size(), 4u);
  EXPECT_NEAR(std::stod(path[3][8]) / effective, 1, 1e-4);
  EXPECT_EQ(path[3][7], "Sv");
  // Decks 4 to 6 hold 4, 5 and 6 times the same doses: no factor 2 between
  // neighbours.
  EXPECT_EQ(path[0][10], "");
  EXPECT_NE(readFile("path_dose.json").find("\"too_coarse\": [false, false, false]"),
            std::string::npos);
}

TEST_F(Study, DwellFileAndItsFaults) {
  writeFile("dwell.txt", "10\n20\n30\n");
  auto run = runCommand(kDosetable + " --no-plots --dwell dwell.txt --source-rate 1e9");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = rowsWhere("path_dose.csv", 6, "Rlung");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][4], "20");
  EXPECT_EQ(rows[3][4], "60");

  writeFile("dwell.txt", "10\n20\n");
  std::remove("path_dose.csv");
  run = runCommand(kDosetable + " --no-plots --dwell dwell.txt --source-rate 1e9");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: dwell.txt: 2 lines of seconds for 3 decks (one line per deck): "
                     "no dose along the path\n");
  EXPECT_FALSE(exists("path_dose.csv"));
  EXPECT_TRUE(exists("doses.csv"));
}

TEST_F(Study, WrongPathOptionsTouchNothing) {
  const char* wrong[] = {"--speed 10", "--activity 1e6 --speed 10",
                         "--yield 1",  "--speed 10 --dwell-seconds 3 --source-rate 1",
                         "--speed -1", "--activity 1 --yield 1 --source-rate 1",
                         "--outdir"};
  for (const char* arguments : wrong) {
    const auto run = runCommand(kDosetable + " " + arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_FALSE(exists("doses.csv")) << arguments;
  }
}

TEST_F(Study, OutdirTakesEveryFile) {
  const auto run = runCommand(kDosetable + " --json --dwell-seconds 5 --source-rate 1e9 "
                                           "--map skin --report --outdir results");
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* file :
       {"doses.csv", "doses.json", "tissue_doses.csv", "path_dose.csv", "path_dose.json",
        "dose_along_path.png", "dose_map_skin.png", "study_report.pdf"}) {
    EXPECT_TRUE(exists(std::string("results/") + file)) << file;
    EXPECT_FALSE(exists(file)) << file;
  }
}

TEST_F(Study, RunForSomeDecksUpdatesTheirRowsAndKeepsTheOthers) {
  ASSERT_EQ(runCommand(kDosetable + " --no-plots").status, 0);
  const std::string before = readFile("doses.csv");
  const auto tissuesBefore = linesOf(readFile("tissue_doses.csv"));
  // Deck 5 run again: ten times the doses (its flux tally 4 holds 50 * 1e-6).
  writeFile("0005.o",
            test_outputs::outputText(test_outputs::organTallies(50), test_outputs::Ending::finished,
                                     1000000, test_outputs::sdefEcho(0, -100, -80)));
  const auto run = runCommand(kDosetable + " 5 --no-plots");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = linesOf(readFile("doses.csv"));
  const auto old = linesOf(before);
  ASSERT_EQ(lines.size(), old.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("0005,", 0) == 0) {
      EXPECT_NE(lines[i], old[i]);
      EXPECT_EQ(lines[i].substr(0, 30), old[i].substr(0, 30)); // same deck, position, organ
    } else {
      EXPECT_EQ(lines[i], old[i]);
    }
  }
  EXPECT_EQ(lines[17].rfind("0005,0.000,-100.000,-80.000,Rlung,4,5.00000e-05,", 0), 0u)
      << lines[17];
  const auto tissues = linesOf(readFile("tissue_doses.csv"));
  ASSERT_EQ(tissues.size(), tissuesBefore.size());
  EXPECT_EQ(tissues[1], tissuesBefore[1]);
  EXPECT_EQ(tissues.back(), tissuesBefore.back());

  // A table of this program whose rows cannot be read is left as it was;
  // a file that is no such table has no rows to keep and is replaced.
  const std::string broken = "deck,organ\nfive,skin\n";
  writeFile("doses.csv", broken);
  const auto refused = runCommand(kDosetable + " 5 --no-plots");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "dosetable: doses.csv: row 2: 'five' is no deck number (doses.csv left "
                         "as it was)\n");
  EXPECT_EQ(readFile("doses.csv"), broken);
  writeFile("doses.csv", "something else\n1,2\n");
  const auto replaced = runCommand(kDosetable + " 5 --no-plots");
  EXPECT_EQ(replaced.status, 0);
  EXPECT_EQ(replaced.err,
            "dosetable: doses.csv: no table of dosetable (no first column \"deck\"): replaced\n");
  EXPECT_EQ(linesOf(readFile("doses.csv")).size(), 1u + 16u);
}

// A deck with every organ cell tallied (organs.tmp "all"): with the same
// deposition in every bin, every tissue has that dose, and the effective
// dose is it times the weights the male phantom covers, 0.87.
TEST(EveryOrganStudy, EffectiveDoseCoversAllButTheAbsentTissues) {
  testing_support::WorkDir dir;
  const int extraCells[] = {4,  6,  13, 14, 18, 19, 20, 21, 24, 25,
                            26, 28, 29, 49, 50, 52, 53, 62, 63, 64};
  std::string deck = test_outputs::deckAt(GOLDEN_DIR, -100, 0, -80);
  std::string cards;
  std::vector<test_outputs::WrittenTally> tallies;
  const double mevPerGram = 1e-5;
  for (const auto& organ : test_outputs::organTallyBins()) {
    test_outputs::WrittenTally tally{organ.number, {}, {}};
    for (const std::string& bin : organ.bins)
      tally.bins.push_back({bin, mevPerGram, 0.02, {}});
    tally.passed.fill(true);
    tallies.push_back(tally);
  }
  int k = 14;
  for (int cell : extraCells) {
    for (int kind : {4, 6}) {
      const int number = 10 * k + kind;
      cards += "fc" + std::to_string(number) + " tally in cell " + std::to_string(cell) + "\n";
      cards += "f" + std::to_string(number) + ":p " + std::to_string(cell) + "\n";
      test_outputs::WrittenTally tally{number, {{std::to_string(cell), mevPerGram, 0.02, {}}}, {}};
      tally.passed.fill(true);
      tallies.push_back(tally);
    }
    ++k;
  }
  deck.insert(deck.find("nps "), cards);
  writeFile("0001.i", deck);
  writeFile("0001.o", test_outputs::outputText(tallies, test_outputs::Ending::finished, 1000000,
                                               test_outputs::sdefEcho(-100, 0, -80)));
  const auto run = runCommand(kDosetable + " 1 --no-plots");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto effective = rowsWhere("tissue_doses.csv", 4, "effective dose, male phantom");
  ASSERT_EQ(effective.size(), 1u);
  EXPECT_EQ(effective[0][5], "0.87");
  EXPECT_NEAR(std::stod(effective[0][8]) / (0.87 * mevPerGram * kGrayPerMevPerGram), 1, 1e-5);
  for (const char* tissue : {"red bone marrow", "colon", "lungs", "oesophagus", "urinary bladder",
                             "bone surface", "thymus", "adrenals", "gall bladder"}) {
    const auto row = rowsWhere("tissue_doses.csv", 4, tissue);
    ASSERT_EQ(row.size(), 1u) << tissue;
    EXPECT_NEAR(std::stod(row[0][8]) / (mevPerGram * kGrayPerMevPerGram), 1, 1e-5) << tissue;
  }
  EXPECT_EQ(rowsWhere("tissue_doses.csv", 4, "breast")[0][8], "");
}

// The report read back as text: its sections, and the numbers of the tables.
TEST_F(Study, ReportHoldsTheSectionsAndTheTablesNumbers) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const auto run =
      runCommand(kDosetable + " --report --dwell-seconds 60 --activity 3.7e7 --yield 0.85");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(runCommand("pdftotext -layout study_report.pdf report.txt").status, 0);
  const std::string text = readFile("report.txt");
  for (const char* section :
       {"Quorvelin study report", "Run parameters", "Source path", "Organ doses per position",
        "Effective dose, male phantom", "Dose along the path", "Statistical checks", "Notes"})
    EXPECT_NE(text.find(section), std::string::npos) << section;
  // Every absorbed dose of doses.csv, every effective dose of
  // tissue_doses.csv and every path total of path_dose.csv.
  std::vector<std::string> numbers;
  const auto doses = linesOf(readFile("doses.csv"));
  for (std::size_t i = 1; i < doses.size(); ++i)
    numbers.push_back(fields(doses[i])[11]);
  for (const auto& row : rowsWhere("tissue_doses.csv", 4, "effective dose, male phantom"))
    numbers.push_back(row[8]);
  for (const auto& row : rowsWhere("path_dose.csv", 0, "total")) {
    numbers.push_back(row[8]);
    numbers.push_back(row[9]);
  }
  ASSERT_GT(numbers.size(), 48u);
  for (const std::string& number : numbers)
    EXPECT_NE(text.find(number), std::string::npos) << number;
  EXPECT_NE(text.find("0004"), std::string::npos);
  // Long lines are broken at blanks: phrases are looked for with every run
  // of white space as one blank.
  std::string flat;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)) || (!flat.empty() && flat.back() != ' '))
      flat += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
  EXPECT_NE(flat.find("effective dose, male phantom"), std::string::npos);
  EXPECT_NE(flat.find("not ICRP 103's sex-averaged effective dose"), std::string::npos);
  EXPECT_NE(flat.find("red bone marrow: estimated from the dose of the homogeneous bone cells"),
            std::string::npos);
}

} // namespace
