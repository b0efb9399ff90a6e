// The input an output echoes, hashed as the deck itself is: a deck and its
// echo agree, and only the rand and nps cards part two runs of one deck.

#include "mcnp/echoed_input.h"

#include "mcnp/output.h"
#include "mcnp/output_writer.h"

#include <gtest/gtest.h>

namespace mcnp {
namespace {

// Seven lines follow the title when the two blank ones are left out: two cells, one surface and
// four data cards. The cases below edit this text by exact match, so a change of wording or
// spacing here must be carried into them.
const std::string kDeck = "deck title\n"
                          "1 0 -1 imp:p=1\n"
                          "2 0 1 imp:p=0\n"
                          "\n"
                          "1 so 100\n"
                          "\n"
                          "mode p\n"
                          "sdef pos 0 0 0 erg 0.662 par 2\n"
                          "f4:p 1\n"
                          "nps 1000\n";

// Edits the first match only. A text that is not found fails the expectation with its name, and
// std::string::replace then throws for the position npos, so no case goes on with an unedited
// deck.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The results carry a title other than the deck's, while the deck's text is handed to the writer
// to be echoed. The hashes read back must therefore come from the echoed lines, and neither hash
// may depend on the title of the results.
TEST(EchoedInput, TheDeckAndItsEchoGiveTheSameHashesAndCards) {
  McnpOutput results;
  results.title = "the stand-in's own title";
  const McnpOutput echoed = parseMcnpOutput(outputText(results, "test", kDeck), "0001.o");
  const EchoedInput deck = inputOfDeck(kDeck);
  EXPECT_EQ(echoed.echo.lines, 7); // the lines after the title, blank lines not counted
  EXPECT_EQ(echoed.echo.deck, deck.deck);
  EXPECT_EQ(echoed.echo.whole, deck.whole);
  EXPECT_EQ(echoed.echo.histories, 1000);
  EXPECT_EQ(echoed.echo.firstHistory, 1);
  EXPECT_EQ(echoed.echo.seed, kDefaultSeed);
  ASSERT_EQ(echoed.echoedSourceCards.size(), 1u);
  EXPECT_EQ(echoed.echoedSourceCards[0].text, "sdef pos 0 0 0 erg 0.662 par 2");
}

// Two hashes are compared with those of the unedited deck: `deck` must stay the same when just the
// rand or nps card changes, while `whole` must change with them. A change of title leaves both
// alone.
TEST(EchoedInput, OnlyTheRandAndNpsCardsPartTwoRunsOfOneDeck) {
  const EchoedInput deck = inputOfDeck(kDeck);
  // sameDeck and sameWhole say whether each hash must equal that of kDeck; first, histories and
  // seed are what the edited deck asks for, with 1 and kDefaultSeed where it has no rand card.
  struct Case {
    const char* name;
    std::string deck;
    bool sameDeck, sameWhole;
    long long first, histories;
    std::string seed;
  };
  // The last cases guard the line structure. An indented "nps 5" continues the f4 card, so the
  // histories stay 1000 but the deck differs; the same cards in another order, or the same words
  // broken at another blank, must not hash alike either.
  const Case cases[] = {
      {"a part", replaced(kDeck, "nps 1000\n", "rand gen=1 seed=7 hist=501\nnps 500\n"), true,
       false, 501, 500, "7"},
      {"upper case and a comment", replaced(kDeck, "nps 1000\n", "NPS 2000 $ more\n"), true, false,
       1, 2000, kDefaultSeed},
      {"trailing blanks and a carriage return", replaced(kDeck, "f4:p 1\n", "f4:p 1   \r\n"), true,
       true, 1, 1000, kDefaultSeed},
      {"another title", replaced(kDeck, "deck title", "other title"), true, true, 1, 1000,
       kDefaultSeed},
      {"another source position", replaced(kDeck, "pos 0 0 0", "pos 10 0 0"), false, false, 1, 1000,
       kDefaultSeed},
      {"a card more", replaced(kDeck, "f4:p 1\n", "f4:p 1\nf14:p 2\n"), false, false, 1, 1000,
       kDefaultSeed},
      {"an nps as a continuation is no card", replaced(kDeck, "f4:p 1\n", "f4:p 1\n      nps 5\n"),
       false, false, 1, 1000, kDefaultSeed},
      {"two cards in the other order",
       replaced(kDeck, "mode p\nsdef pos 0 0 0 erg 0.662 par 2\n",
                "sdef pos 0 0 0 erg 0.662 par 2\nmode p\n"),
       false, false, 1, 1000, kDefaultSeed},
      {"a card split at another blank", replaced(kDeck, "mode p\nsdef pos", "mode p sdef\npos"),
       false, false, 1, 1000, kDefaultSeed},
  };
  for (const Case& c : cases) {
    const EchoedInput other = inputOfDeck(c.deck);
    EXPECT_EQ(other.deck == deck.deck, c.sameDeck) << c.name;
    EXPECT_EQ(other.whole == deck.whole, c.sameWhole) << c.name;
    EXPECT_EQ(other.firstHistory, c.first) << c.name;
    EXPECT_EQ(other.histories, c.histories) << c.name;
    EXPECT_EQ(other.seed, c.seed) << c.name;
  }
}

} // namespace
} // namespace mcnp
