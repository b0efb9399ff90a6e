/*
 * Checks how decks and their MCNP outputs become the rows of a dose table, with one report for
 * each deck asked for. Most of the work is done on files: the tests write decks and outputs under
 * four-digit names, damage some of them, and call buildDoseTable, which finds them by deck number.
 * Values are compared in the rows or in the text of doseCsv and doseJson. A deck whose files do
 * not fit together gives a problem line and no rows, while poor statistics stay in the table
 * beside the value. The last test passes facts and a parsed output straight to doseRows.
 */
#include "dosetable/dose_table.h"
#include "dosetable/table_files.h"
#include "mcnp/output.h"
#include "mcnp/results.h"
#include "run_dir.h"
#include "work_dir.h"
#include "workdir/records.h"

#include <gtest/gtest.h>
#include <sstream>

namespace dosetable {
namespace {

using test_outputs::numberText;
using testing_support::writeFile;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline gives no extra empty line after the final line feed, so the number of lines is the
  // header plus the rows.
  for (std::string line; std::getline(in, line);)
    out.push_back(line);
  return out;
}

bool hasLine(const std::vector<std::string>& all, const std::string& line) {
  return std::find(all.begin(), all.end(), line) != all.end();
}

// Three decks of a path, each with its finished output.
class ThreeDecks : public ::testing::Test {
protected:
  void SetUp() override {
    test_outputs::writeRunDeck(GOLDEN_DIR, 1, -100, 0, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 2, 0, -100, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 3, 100, 0, -80);
  }
  // Constructed with the fixture, and therefore before SetUp writes the decks.
  testing_support::WorkDir dir_;
};

TEST_F(ThreeDecks, GiveOneRowPerDeckAndOrganWithTheDoseInGray) {
  const DoseTable table = buildDoseTable({1, 2, 3}, std::nullopt);
  ASSERT_TRUE(table.complete());
  // 13 organs of one bin each and the stomach's three deposition bins.
  ASSERT_EQ(table.rows.size(), 3u * 16u);
  const std::vector<std::string> csv = lines(doseCsv(table, false));
  EXPECT_EQ(csv.front(), "deck,x_cm,y_cm,z_cm,organ,flux_tally,flux_per_cm2,flux_rel_error,"
                         "deposition_tally,deposition_mev_per_g,deposition_rel_error,dose_gy,"
                         "checks,producer,note");
  EXPECT_EQ(csv.size(), 1u + 48u);
  // Values: bin j of tally i (card order) holds deck * (i + 1) * (j + 1) * 1e-6
  // MeV/g or 1/cm2; 1 MeV/g = 1.602176634e-10 Gy.
  const char* expected[] = {
      "0001,-100.000,0.000,-80.000,Rlung,4,1.00000e-06,0.0100,6,2.00000e-06,0.0100,3.20435e-16,"
      "passed,MCNP (MCNP test output),",
      "0002,0.000,-100.000,-80.000,Rlung,4,2.00000e-06,0.0100,6,4.00000e-06,0.0100,6.40871e-16,"
      "passed,MCNP (MCNP test output),",
      "0001,-100.000,0.000,-80.000,stomach (cell 11),44,9.00000e-06,0.0100,46,1.00000e-05,0.0100,"
      "1.60218e-15,passed,MCNP (MCNP test output),",
      "0001,-100.000,0.000,-80.000,stomach (cell 12),,,,46,2.00000e-05,0.0100,3.20435e-15,"
      "passed,MCNP (MCNP test output),no flux tally for this bin",
      "0001,-100.000,0.000,-80.000,stomach (total),,,,46,3.00000e-05,0.0100,4.80653e-15,passed,"
      "MCNP (MCNP test output),no flux tally for this bin",
      "0003,100.000,0.000,-80.000,skull,84,5.10000e-05,0.0100,86,5.40000e-05,0.0100,8.65175e-15,"
      "passed,MCNP (MCNP test output),",
      "0003,100.000,0.000,-80.000,heart,134,8.10000e-05,0.0100,136,8.40000e-05,0.0100,"
      "1.34583e-14,passed,MCNP (MCNP test output),",
  };
  for (const char* line : expected)
    EXPECT_TRUE(hasLine(csv, line)) << line;
  // Decks in the order asked, organs in card order.
  EXPECT_EQ(table.rows[0].organ, "Rlung");
  // Row 15 is the last of the first deck's 16 rows, and row 16 the first of deck 2.
  EXPECT_EQ(table.rows[15].organ, "heart");
  EXPECT_EQ(table.rows[16].deck, 2);
}

TEST_F(ThreeDecks, SourceRateAddsTheDoseRatePerHour) {
  // The rate of 1e9 particles per second goes into the rows here. The flag given to doseCsv and
  // doseJson below asks for the rate to be printed.
  const DoseTable table = buildDoseTable({2}, 1e9);
  const std::vector<std::string> csv = lines(doseCsv(table, true));
  EXPECT_NE(csv.front().find(",dose_gy,dose_rate_gy_per_h,checks,"), std::string::npos);
  // 4e-6 MeV/g * 1.602176634e-10 Gy/(MeV/g) * 1e9 /s * 3600 s/h
  EXPECT_TRUE(
      hasLine(csv, "0002,0.000,-100.000,-80.000,Rlung,4,2.00000e-06,0.0100,6,"
                   "4.00000e-06,0.0100,6.40871e-16,2.30713e-03,passed,MCNP (MCNP test output),"));
  const std::string json = doseJson(table, true);
  EXPECT_NE(json.find("\"dose_rate_gy_per_h\": 2.30713e-03"), std::string::npos);
}

TEST_F(ThreeDecks, KeepsFailedChecksAndLargeErrorsBesideTheValue) {
  // Replaces the output that SetUp wrote for deck 2. Both kinds of trouble go into the same tally,
  // to show that one value with two reasons is counted once.
  std::vector<test_outputs::WrittenTally> tallies = test_outputs::organTallies(2);
  tallies[1].passed[9] = false; // tally 6: pdf slope
  tallies[1].bins[0].error = 0.2;
  writeFile("0002.o", test_outputs::outputText(tallies));
  const DoseTable table = buildDoseTable({2}, std::nullopt);
  // Failed statistics do not leave a deck out: the table still counts as complete.
  ASSERT_TRUE(table.complete());
  const DoseRow& lung = table.rows[0];
  // The missed check and the large error both fail the deposition value: one
  // value failed, the flux value passed.
  EXPECT_EQ(lung.verdict, "deposition tally 6: missed 1 of 10 (first: pdf slope); deposition "
                          "relative error above 0.10");
  EXPECT_EQ(lung.note, "deposition relative error above 0.10");
  EXPECT_EQ(lung.failedValues, 1);
  EXPECT_EQ(lung.largeErrorValues, 1);
  EXPECT_EQ(lung.missedChecks[9], 1);
  // The second organ's verdict is not touched by the first one's.
  EXPECT_EQ(table.rows[1].verdict, "passed");
}

TEST(DoseTable, LeavesOutEachBadDeckWithOneLineAndKeepsTheOthers) {
  testing_support::WorkDir dir;
  using test_outputs::Ending;
  using test_outputs::outputText;
  // Gives a fresh, undamaged set on each call, so the damage of one case does not reach the next.
  const auto tallies = [] { return test_outputs::organTallies(1); };
  // Decks 1 to 9 start from a deck with its output, except deck 2, whose last argument is false
  // and which gets no output. Deck 1 stays as it is and is the only one expected in the table.
  for (int deck = 1; deck <= 9; ++deck)
    test_outputs::writeRunDeck(GOLDEN_DIR, deck, -100.0 + deck, 0, -80, deck != 2);
  std::remove("0007.i");
  writeFile("0003.o", outputText(tallies(), Ending::cutInTally));
  writeFile("0004.o", outputText(tallies(), Ending::fatal));
  auto otherProblem = tallies();
  // The first tally is number 4, which the deck still has.
  otherProblem.erase(otherProblem.begin());
  writeFile("0005.o", outputText(otherProblem));
  auto otherBins = tallies();
  otherBins[9].bins.pop_back(); // tally 46 without its total bin
  writeFile("0006.o", outputText(otherBins));
  std::string notANumber = outputText(tallies());
  // The first match is bin 8 of tally 4. A letter O takes the place of a zero in the relative
  // error, 18 characters for 18, so the columns do not move.
  notANumber.replace(notANumber.find("1.00000E-06 0.0100"), 18, "1.00000E-06 O.0100");
  writeFile("0008.o", notANumber);
  auto extra = tallies();
  // The reverse of deck 5: here the output has a tally that the deck lacks. Its checks are set to
  // passed below, so that its number is what stands out.
  extra.push_back({994, {{"3", 1e-6, 0.01, {}}}, {}});
  extra.back().passed.fill(true);
  writeFile("0009.o", outputText(extra));
  writeFile("0010.i", test_outputs::deckAt(GOLDEN_DIR, 5, 5, -80));
  writeFile("0010.o", outputText(tallies(), Ending::noTermination));
  // The deck written again after the run, at another position.
  writeFile("0011.i", test_outputs::deckAt(GOLDEN_DIR, 0, 100, -80));
  // The tallies and the ending fit the deck. Only the echoed sdef card tells that the source stood
  // elsewhere.
  writeFile("0011.o",
            outputText(tallies(), Ending::finished, 1000000, test_outputs::sdefEcho(-100, 0, -80)));

  const DoseTable table = buildDoseTable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, std::nullopt);
  EXPECT_FALSE(table.complete());
  ASSERT_EQ(table.decks.size(), 11u);
  EXPECT_TRUE(table.decks[0].included);
  // These are the 16 rows of deck 1 alone: a deck that is left out adds no partial rows.
  EXPECT_EQ(table.rows.size(), 16u);
  struct Expected {
    int deck;
    std::string begins, holds;
  };
  const Expected expected[] = {
      {2, "0002.o: ", "missing: deck 0002 not run"},
      {3, "0003.o:", "the output ends inside the print of tally 136"},
      {4, "0004.o:4: ", "the run ended in a fatal error: fatal error."},
      {5, "0005.o: ", "holds no tally 4 of 0005.i: an output of another problem"},
      {6, "0006.o:", "tally 46 has the bins 11, 12, in 0006.i the bins 11, 12, total"},
      {7, "0007.i: ", "cannot be opened"},
      {8, "0008.o:", "tally 4: bin '8': expected a mean and a relative error"},
      {9, "0009.o:", "tally 994 is not in 0009.i: an output of another problem"},
      {10, "0010.o:", "the run did not finish"},
      {11, "0011.o:4: ",
       "the run's source was at (-100, 0, -80), in 0011.i at (0, 100, -80): an output of another "
       "problem"},
  };
  for (const Expected& e : expected) {
    // The index holds because the decks were asked for as 1 to 11 in order and each has a report,
    // included or not.
    const DeckReport& report = table.decks[static_cast<std::size_t>(e.deck - 1)];
    EXPECT_FALSE(report.included) << e.deck;
    // rfind at position 0 matches only at the beginning. Where the expected text stops at
    // "0003.o:", the line number that follows is left open.
    EXPECT_EQ(report.problem.rfind(e.begins, 0), 0u) << report.problem;
    EXPECT_NE(report.problem.find(e.holds), std::string::npos) << report.problem;
    EXPECT_EQ(report.problem.find('\n'), std::string::npos) << report.problem;
    // Only a missing output counts as not run. A missing deck file (7) or an unfinished run (10)
    // is a problem of another kind.
    EXPECT_EQ(report.notRun, e.deck == 2) << e.deck;
  }
}

// An output counts only as that of the deck as it is now: not when the
// deck changed since the run that made it, nor when the deck's latest run
// failed (the output there is an older run's).
TEST(DoseTable, OnlyTheOutputOfTheDeckAsItIsNowIsRead) {
  testing_support::WorkDir dir;
  // The y of 10 times the deck number makes each deck's text differ, and with it the hash.
  for (int deck = 1; deck <= 4; ++deck)
    test_outputs::writeRunDeck(GOLDEN_DIR, deck, -100, 10.0 * deck, -80);
  const auto hashOf = [](int deck) {
    return workdir::deckHash(testing_support::readFile(numberText(deck) + ".i"));
  };
  workdir::recordOutputRun({"", 1, hashOf(1), true, ""});
  // Deck 2 is recorded with the hash of deck 1, as if its text had been another one when the
  // output was made.
  workdir::recordOutputRun({"", 2, hashOf(1), true, ""});
  workdir::recordOutputRun({"", 3, hashOf(3), true, ""});
  // A second record for deck 3. The later one decides, although the hash still matches and the
  // earlier run succeeded.
  workdir::recordOutputRun({"", 3, hashOf(3), false, "exit status 1"});
  const DoseTable table = buildDoseTable({1, 2, 3, 4}, std::nullopt);
  ASSERT_EQ(table.decks.size(), 4u);
  EXPECT_TRUE(table.decks[0].included);
  EXPECT_EQ(table.decks[1].problem, "0002.o: 0002.i has changed since its output 0002.o was made");
  EXPECT_EQ(table.decks[2].problem, "0003.o: the latest run of 0003.i failed (exit status 1)");
  EXPECT_TRUE(table.decks[3].included); // an output the record does not know
  // The rows are those of decks 1 and 4.
  EXPECT_EQ(table.rows.size(), 2u * 16u);
}

TEST(DoseTable, EnergyBinnedTallyGivesItsTotal) {
  DeckFacts facts;
  facts.file = "0001.i";
  // Flux tally 4 and deposition tally 6 share the organ and the bin, so they have to meet in one
  // row.
  facts.tallies = {{4, "p", {"8"}, "", "lung", 1}, {6, "p", {"8"}, "", "lung", 2}};
  // The energy bins add up to the totals: 1e-5 + 2e-5 = 3e-5 and 2e-6 + 3e-6 = 5e-6. A row taken
  // from a single energy bin would show a smaller value.
  std::vector<test_outputs::WrittenTally> tallies = {
      {4, {{"8", 3e-5, 0.02, {{0.1, 1e-5, 0.03}, {1.0, 2e-5, 0.02}}}}, {}},
      {6, {{"8", 5e-6, 0.04, {{0.1, 2e-6, 0.05}, {1.0, 3e-6, 0.04}}}}, {}}};
  for (auto& t : tallies)
    t.passed.fill(true);
  const mcnp::McnpOutput output =
      mcnp::parseMcnpOutput(test_outputs::outputText(tallies), "0001.o");
  const std::vector<DoseRow> rows = doseRows(1, facts, output, std::nullopt);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(*rows[0].flux, 3e-5);
  EXPECT_DOUBLE_EQ(*rows[0].deposition, 5e-6);
  EXPECT_DOUBLE_EQ(*rows[0].dose, 5e-6 * 1.602176634e-10);
}

} // namespace
} // namespace dosetable
