// Deck numbers, their names, and the numbers and ranges a command line gives.

#include "workdir/deck_numbers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Covers the padding, which leaves 1001 as it is because it already fills the four places, and the
// part number, which goes between the deck number and the suffix.
TEST(DeckNumbers, NamesAreFourDigitsAndASuffix) {
  EXPECT_EQ(workdir::numberText(5), "0005");
  EXPECT_EQ(workdir::numberText(1001), "1001");
  EXPECT_EQ(workdir::deckName(5), "0005.i");
  EXPECT_EQ(workdir::scriptName(12), "0012.sh");
  EXPECT_EQ(workdir::batchScriptName(12), "0012.bat");
  EXPECT_EQ(workdir::outputName(1001), "1001.o");
  EXPECT_EQ(workdir::mctalName(7), "0007.mctal");
  EXPECT_EQ(workdir::mctalNames(7), (std::vector<std::string>{"0007.mctal", "0007.m"}));
  // The parts of a deck run in parts.
  EXPECT_EQ(workdir::stemName(5), "0005");
  EXPECT_EQ(workdir::stemName(5, 12), "0005.12");
  EXPECT_EQ(workdir::outputName(5, 2), "0005.2.o");
  EXPECT_EQ(workdir::mctalName(5, 2), "0005.2.mctal");
}

// The refused names fail for different reasons: 1002 and 0000 are out of range, "5.i" and
// "0005.ii" are not six characters long, "0005.o" has another suffix and "x005.i" a letter among
// its digits.
TEST(DeckNumbers, DeckNamesOfDecksOnly) {
  const struct {
    const char* name;
    int deck; // 0: none
  } cases[] = {
      {"0005.i", 5}, {"1001.i", 1001}, {"1002.i", 0},  {"0000.i", 0}, {"5.i", 0},
      {"0005.o", 0}, {"0005.ii", 0},   {"0005.i ", 0}, {"x005.i", 0}, {"", 0},
  };
  // 0 can stand for no deck, since deckNumberOf never returns it.
  for (const auto& c : cases)
    EXPECT_EQ(workdir::deckOfDeckName(c.name).value_or(0), c.deck) << c.name;
}

// The suffix is whatever follows the fourth character, so "00005.sh" is refused for "5.sh" and
// "../0005.sh" for "005.sh". A path in front of the name is thus never accepted.
TEST(DeckNumbers, RunScriptNamesOfDecksOnly) {
  const struct {
    const char* name;
    int deck; // 0: none
  } cases[] = {
      {"0005.sh", 5},    {"0005.bat", 5}, {"1001.sh", 1001}, {"1002.sh", 0},  {"0000.sh", 0},
      {"5.sh", 0},       {"00005.sh", 0}, {"0005.exe", 0},   {"0005.shx", 0}, {"0005", 0},
      {"../0005.sh", 0}, {"0005.sh ", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    const auto deck = workdir::deckOfScriptName(c.name);
    EXPECT_EQ(deck.value_or(0), c.deck) << c.name;
  }
}

// The second case shows that the numbers are not sorted, the third that the 5 within 4-6 is not
// added again.
TEST(DeckNumbers, NumbersAndRangesInTheOrderGivenEachOnce) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<int> expected;
  } cases[] = {
      {{"12"}, {12}},
      {{"0012", "3-5"}, {12, 3, 4, 5}},
      {{"4-6", "5", "1001"}, {4, 5, 6, 1001}},
      {{"7-7"}, {7}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(workdir::deckNumbersOf(c.arguments), c.expected) << c.arguments[0];
}

// "9999" has the right form but is out of range, "5-3" has two valid ends in the wrong order, and
// "00001" is one character too long although its value would be 1.
TEST(DeckNumbers, AnythingElseIsRefusedNamingTheArgument) {
  for (const char* bad : {"0", "1002", "9999", "5-3", "-4", "4-", "x", "../0001", "00001", "1e3",
                          "3-5-7", "12 ", "+5", ""}) {
    try {
      workdir::deckNumbersOf({bad});
      // Records the failure without leaving the loop, so the remaining arguments are still tried.
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const std::invalid_argument& error) {
      // Expects the argument in single quotes, as cli::quoted puts it in the message; for the
      // empty argument that is ''.
      EXPECT_NE(std::string(error.what()).find(std::string("'") + bad + "'"), std::string::npos)
          << error.what();
    }
  }
}

} // namespace
