/*
 * Checks how an MCNP deck is read into its source position, particle, energy, history count and
 * tallies. Generated decks come from the golden directory through readDeckFacts, while
 * parseDeckFacts takes the text from memory together with the name to use in messages. That lets
 * the tests pass in a small deck of unusual card forms, or a golden deck damaged in one place, and
 * compare the exact message. sdefPosition is tested alone on single lines.
 */
#include "dosetable/deck_facts.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace dosetable {
namespace {

const std::string kGolden = GOLDEN_DIR;

// Changes the first occurrence only. If the pattern is missing, std::string::replace throws
// std::out_of_range at npos, so no case goes on with an undamaged deck.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(DeckFacts, ReadsSourceHistoriesAndTheOrganTalliesOfAGeneratedDeck) {
  const DeckFacts facts = readDeckFacts(kGolden + "/default.i");
  EXPECT_EQ(facts.x, -100.0);
  EXPECT_EQ(facts.y, 0.0);
  EXPECT_EQ(facts.z, -80.0);
  EXPECT_EQ(facts.particle, "photon");
  EXPECT_EQ(facts.energy, "0.661 MeV");
  EXPECT_EQ(facts.histories, 1000000);
  ASSERT_EQ(facts.tallies.size(), 28u);

  struct Expected {
    int number;
    const char* organ;
    std::vector<std::string> bins;
  };
  const Expected expected[] = {
      {4, "Rlung", {"8"}},
      {6, "Rlung", {"8"}},
      {26, "skin", {"7"}},
      {44, "stomach", {"11"}},
      {46, "stomach contents", {"11", "12", "total"}},
      {84, "skull", {"(42 43)"}},
      {136, "heart", {"(54 55 56 57 58 59 60 61)"}},
  };
  for (const Expected& e : expected) {
    const DeckTally* tally = facts.tally(e.number);
    // The ASSERT leaves the test on a null tally, so tally(4) can be dereferenced after the loop
    // too.
    ASSERT_NE(tally, nullptr) << e.number;
    EXPECT_EQ(tally->organ, e.organ) << e.number;
    EXPECT_EQ(tally->bins, e.bins) << e.number;
    EXPECT_EQ(tally->particles, "p") << e.number;
  }
  EXPECT_EQ(facts.tally(4)->comment, "tally average flux in Rlung");
}

TEST(DeckFacts, ReadsSpectrumAndParticleListOfOtherDecks) {
  EXPECT_EQ(readDeckFacts(kGolden + "/spectrum_m2.i").energy,
            "spectrum 0.661 MeV (0.851), 1.173 MeV (1)");
  EXPECT_EQ(readDeckFacts(kGolden + "/tally_np.i").tally(136)->particles, "n,p");
  EXPECT_EQ(readDeckFacts(kGolden + "/electron_at.i").particle, "electron");
}

TEST(DeckFacts, FollowsCardSyntaxOfAnyDeck) {
  // The f4 card runs over two lines, joined by & and by five leading blanks. The double blank in
  // its parentheses shrinks to one, T becomes the bin "total", and the text after $ is dropped.
  const std::string deck = "any title\n"
                           "1 0 -1\n"
                           "\n"
                           "1 so 5\n"
                           "\n"
                           "c a comment card\n"
                           "SDEF POS=1.5 -2 3 ERG=1.25 PAR=N\n"
                           "f4:p 8 &\n"
                           "     9 (10  11) T   $ the rest\n"
                           "fc4 dose in lung $ kept\n"
                           "f16:p 9\n"
                           "NPS 2500\n";
  const DeckFacts facts = parseDeckFacts(deck, "any.i");
  EXPECT_EQ(facts.x, 1.5);
  EXPECT_EQ(facts.y, -2.0);
  EXPECT_EQ(facts.z, 3.0);
  EXPECT_EQ(facts.particle, "neutron");
  EXPECT_EQ(facts.energy, "1.25 MeV");
  EXPECT_EQ(facts.histories, 2500);
  ASSERT_EQ(facts.tallies.size(), 2u);
  EXPECT_EQ(facts.tallies[0].bins, (std::vector<std::string>{"8", "9", "(10 11)", "total"}));
  // On the fc card a $ is ordinary text, unlike on f4. The organ is what follows "in": "dose in
  // lung $ kept" gives "lung $ kept".
  EXPECT_EQ(facts.tallies[0].organ, "lung $ kept");
  EXPECT_EQ(facts.tallies[1].organ, "tally 16"); // no comment card
}

TEST(DeckFacts, NamesTheFileAndLineOfACardItCannotRead) {
  const std::string deck = testing_support::readFile(kGolden + "/default.i");
  struct Case {
    const char* name;
    std::string text;
    std::string diagnostic;
  };
  // Each case damages one place, and the message gives the line of that card. A missing sdef has
  // no line to point at, so only the file is named.
  const Case cases[] = {
      {"position", replaced(deck, "pos  -100.000", "pos *********"),
       "0004.i:282: the sdef position '*********' is not a number"},
      {"history count", replaced(deck, "nps   1000000", "nps *********"),
       "0004.i:340: the history count '*********' is not a whole number"},
      {"no source", replaced(deck, "sdef cel 1", "c sdef cel 1"),
       "0004.i: no sdef card with a source position (pos)"},
      // MCNP's card rules: five blanks continue a card, none is there to continue.
      {"continuation first", replaced(deck, "\nvol j", "\n     vol j"),
       "0004.i:246: continuation line with no card before it"},
      {"continued past the end", replaced(deck, "nps   1000000", "nps   1000000 &"),
       "0004.i:340: the last card continues past the end of the deck"},
  };
  for (const Case& c : cases) {
    try {
      parseDeckFacts(c.text, "0004.i");
      // Reached only if the parser accepted the damaged deck, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << c.name;
    } catch (const workdir::FileError& error) {
      EXPECT_EQ(std::string(error.what()), c.diagnostic) << c.name;
    }
  }
  EXPECT_THROW(readDeckFacts("missing.i"), workdir::FileError);
}

TEST(SdefPosition, ReadsThePositionOfAnEchoedCard) {
  EXPECT_EQ(sdefPosition("sdef cel 1 par 2 erg    0.661 pos  -100.000     0.000   -80.000"),
            (std::array<double, 3>{-100, 0, -80}));
  EXPECT_EQ(sdefPosition("SDEF POS=1 2 3"), (std::array<double, 3>{1, 2, 3}));
  // Two coordinates are no position: the result is empty, not a position with z = 0.
  EXPECT_FALSE(sdefPosition("sdef cel 1 pos 1 2"));
  EXPECT_FALSE(sdefPosition("f4:p 8"));
}

} // namespace
} // namespace dosetable
