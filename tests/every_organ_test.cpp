// Decks written with organs.tmp: "all" adds a flux and a deposition tally
// for every organ cell the 28 organ tallies leave out; anything else leaves
// the decks as they are.

#include "deck_runs.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::linesOf;

// Every cell of the body: all cell cards but the source (1), the air (5),
// the void in the esophagus (118) and the outside (65).
const std::set<int> kBodyCells = {4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 20,
                                  21, 24, 25, 26, 28, 29, 41, 42, 43, 44, 45, 47, 48, 49, 50,
                                  52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};

struct TallyCard {
  int number;
  std::vector<int> cells; // "t" and parentheses left out
};

std::vector<TallyCard> tallyCardsOf(const std::string& deck) {
  std::vector<TallyCard> cards;
  for (const std::string& line : linesOf(deck)) {
    if (line.size() < 2 || line[0] != 'f' || line[1] < '0' || line[1] > '9') {
      continue;
    }
    TallyCard card{std::stoi(line.substr(1)), {}};
    std::string cells = line.substr(line.find(' '), line.find('$') - line.find(' '));
    std::replace_if(
        cells.begin(), cells.end(), [](char c) { return c == '(' || c == ')'; }, ' ');
    std::istringstream words(cells);
    for (std::string word; words >> word;) {
      if (word != "t") {
        card.cells.push_back(std::stoi(word));
      }
    }
    cards.push_back(card);
  }
  return cards;
}

TEST(EveryOrgan, AllTalliesEveryBodyCellOnceInFluxAndInDeposition) {
  const std::vector<std::string> decks =
      golden::programDecks("default", {{"organs.tmp", "all\n"}}, 1);
  ASSERT_EQ(decks.size(), 1u);
  std::map<int, int> fluxCount, depositionCount;
  int lastNumber = 0;
  for (const TallyCard& card : tallyCardsOf(decks[0])) {
    EXPECT_GT(card.number, lastNumber) << "tally numbers in ascending order";
    lastNumber = card.number;
    for (int cell : card.cells) {
      ++(card.number % 10 == 4 ? fluxCount : depositionCount)[cell];
    }
  }
  EXPECT_EQ(lastNumber, 336); // 14 organs, then 20 cells: 10k + 6 for k = 33
  for (int cell : kBodyCells) {
    EXPECT_EQ(depositionCount[cell], 1) << "cell " << cell << " in the deposition tallies";
    // The stomach's contents (12) have their deposition bin only.
    EXPECT_EQ(fluxCount[cell], cell == 12 ? 0 : 1) << "cell " << cell << " in the flux tallies";
  }
  EXPECT_EQ(depositionCount.size(), kBodyCells.size()) << "a tally names a cell outside the body";

  // The new cards, as the deck layout gives them: comment card, tally card
  // with the cell's comment.
  const std::vector<std::string> lines = linesOf(decks[0]);
  const std::vector<std::string> expected = {
      "fc144 tally average flux in legs",
      "f144:p 4 $legs",
      "fc146 tally energy deposition in legs",
      "f146:p 4 $legs",
      "fc174 tally average flux in urinary bladder contents",
      "f174:p 14 $urinary bladder contents",
      "fc186 tally energy deposition in esophagus",
      "f186:p 18 $esophagus",
      "fc336 tally energy deposition in male genitalia",
      "f336:p 64 $male genitalia",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(lines.back(), "nps   1000000");
}

TEST(EveryOrgan, AllDecksPassTheGeometryCheck) {
  const std::vector<std::string> decks =
      golden::programDecks("default", {{"organs.tmp", "all"}}, 1);
  ASSERT_EQ(decks.size(), 1u);
  testing_support::WorkDir dir;
  testing_support::writeFile("0001.i", decks[0]);
  const testing_support::ProgramRun run =
      testing_support::runCommand("'" DECKCHECK_PATH "' 0001.i");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(EveryOrgan, AbsentEmptyOrOtherWordsLeaveTheDeckAsToday) {
  const std::string today = golden::goldenDeck("default");
  const std::vector<std::optional<std::string>> contents = {std::nullopt, "", "\n", "none",
                                                            "all organs"};
  for (const auto& content : contents) {
    const std::vector<std::string> decks =
        golden::programDecks("default", {{"organs.tmp", content}}, 1);
    ASSERT_EQ(decks.size(), 1u);
    EXPECT_EQ(decks[0], today) << "organs.tmp: " << (content ? "'" + *content + "'" : "absent");
  }
}

TEST(EveryOrgan, AllInAnyCaseAsksForEveryOrgan) {
  const std::vector<std::string> every =
      golden::programDecks("default", {{"organs.tmp", "all"}}, 1);
  for (const char* content : {"All", "ALL", "aLl\n"}) {
    const std::vector<std::string> decks =
        golden::programDecks("default", {{"organs.tmp", content}}, 1);
    ASSERT_EQ(decks.size(), 1u);
    EXPECT_EQ(decks[0], every[0]) << "organs.tmp: '" << content << "'";
  }
}

} // namespace
