// One deck, read by every program that reads decks: the engine's model, the
// dose table's deck facts, the MCNP stand-in and the copies of a split run.
// They must find the same source, the same tallies and the same bins,
// whatever form the cards take ("pos=", "T", "*f4", unions, nested unions,
// continuation lines). Expected values worked from the deck by hand.

#include "dosetable/deck_facts.h"
#include "geometry/data_cards.h"
#include "geometry/deck_reader.h"
#include "run_deck.h"
#include "split_deck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDeck = "every form\n"
                          "1 1 -1.0 -1 imp:p=1 $ body\n"
                          "2 1 -1.0 1 -2 imp:p=1\n"
                          "3 0 2 -3 imp:p=1\n"
                          "4 0 3 imp:p=0\n"
                          "\n"
                          "1 so 10\n"
                          "2 so 20\n"
                          "3 so 30\n"
                          "\n"
                          "mode p\n"
                          "m1 1001 2 8016 1\n"
                          "SDEF CEL=1 PAR=2 ERG=0.661 POS=-1.5 2 1-1\n"
                          "*f4:p 1 (1 2) &\n"
                          "     T\n"
                          "fc4 flux in body\n"
                          "f6:p ((1 2) 3) 2 t\n"
                          "fc6 energy in the rest\n"
                          "e0 0.1 1\n"
                          "prdmp j j 1\n"
                          "nps 10\n";

// The bins of every tally as each reader lists them: cells of each bin.
using Groups = std::vector<std::vector<int>>;

TEST(DeckReadersAgree, SourceTalliesAndBins) {
  // The engine's model.
  const geometry::Model model = geometry::parseDeck(kDeck, "every.i");
  ASSERT_TRUE(model.source);
  ASSERT_TRUE(model.source->position);
  EXPECT_EQ(model.source->position->x, -1.5);
  EXPECT_EQ(model.source->position->y, 2);
  EXPECT_EQ(model.source->position->z, 0.1);
  EXPECT_EQ(model.source->cell, 1);
  EXPECT_EQ(model.source->particle, 'p');
  ASSERT_EQ(model.tallies.size(), 2u);
  EXPECT_EQ(model.tallies[0].number, 4);
  EXPECT_EQ(model.tallies[0].groups, (Groups{{1}, {1, 2}}));
  EXPECT_TRUE(model.tallies[0].total);
  EXPECT_EQ(model.tallies[1].number, 6);
  EXPECT_EQ(model.tallies[1].groups, (Groups{{1, 2, 3}, {2}}));
  EXPECT_TRUE(model.tallies[1].total);
  ASSERT_EQ(model.tallyParticles.size(), 2u);
  EXPECT_EQ(model.tallyParticles[0].particles, "p");

  // The dose table's facts.
  const dosetable::DeckFacts facts = dosetable::parseDeckFacts(kDeck, "every.i");
  EXPECT_EQ(facts.x, -1.5);
  EXPECT_EQ(facts.y, 2);
  EXPECT_EQ(facts.z, 0.1);
  EXPECT_EQ(facts.particle, "photon");
  EXPECT_EQ(facts.energy, "0.661 MeV");
  EXPECT_EQ(facts.histories, 10);
  ASSERT_EQ(facts.tallies.size(), 2u);
  EXPECT_EQ(facts.tallies[0].bins, (std::vector<std::string>{"1", "(1 2)", "total"}));
  EXPECT_EQ(facts.tallies[0].organ, "body");
  EXPECT_EQ(facts.tallies[1].bins, (std::vector<std::string>{"(1 2 3)", "2", "total"}));
  EXPECT_EQ(facts.tallies[1].organ, "the rest");
  EXPECT_EQ(geometry::binKey(facts.tallies[1].bins[0]), "1 2 3");

  // The stand-in's run: the total bin gathers the cells of the others.
  const standin::RunDeck run = standin::readRunDeck(kDeck, "every.i");
  EXPECT_EQ(run.source.x, -1.5);
  EXPECT_EQ(run.source.y, 2);
  EXPECT_EQ(run.source.z, 0.1);
  EXPECT_EQ(run.energy, 0.661);
  EXPECT_EQ(run.histories, 10);
  EXPECT_TRUE(run.mctal);
  ASSERT_EQ(run.tallies.size(), 2u);
  EXPECT_EQ(run.tallies[0].type, 4);
  EXPECT_EQ(run.tallies[0].particles, "photons");
  EXPECT_EQ(run.tallies[0].places, (std::vector<std::string>{"1", "(1 2)", "total"}));
  EXPECT_EQ(run.tallies[0].cells, (Groups{{1}, {1, 2}, {1, 1, 2}}));
  EXPECT_EQ(run.tallies[1].places, (std::vector<std::string>{"(1 2 3)", "2", "total"}));
  EXPECT_EQ(run.tallies[1].cells, (Groups{{1, 2, 3}, {2}, {1, 2, 3, 2}}));
  EXPECT_EQ(run.tallies[1].energies, (std::vector<double>{0.1, 1}));

  // Part 2 of 3 of a split run: histories 4, 3 and 3, so it starts at
  // history 5 and runs 3; its source and tallies are the deck's.
  const std::string part = deckrun::partDeckText(kDeck, 2, 3, "every.i");
  const geometry::DataCards cards =
      geometry::readDataCards(geometry::splitDeck(part, "every.i"), "every.i");
  ASSERT_TRUE(cards.rand);
  EXPECT_EQ(cards.rand->history, 5);
  EXPECT_EQ(cards.rand->seed, 19073486328125);
  ASSERT_TRUE(cards.nps);
  EXPECT_EQ(cards.nps->histories, 3);
  ASSERT_TRUE(cards.source && cards.source->position);
  EXPECT_EQ(cards.source->position->z, 0.1);
  ASSERT_EQ(cards.tallies.size(), 2u);
  EXPECT_EQ(cards.tallies[0].prefix, '*');
  EXPECT_EQ(cards.tallies[0].bins.size(), 3u);
  EXPECT_EQ(cards.tallies[1].bins[0].label, "(1 2 3)");
}

// A card one reader would have passed over is refused by all of them, at
// the same line.
TEST(DeckReadersAgree, ABadCardIsRefusedByEveryReader) {
  std::string deck = kDeck;
  deck.replace(deck.find("POS=-1.5 2 1-1"), 14, "POS=-1.5 2 nan");
  const std::string expected = "every.i:13: the sdef position 'nan' is not a number";
  try {
    geometry::parseDeck(deck, "every.i");
    ADD_FAILURE() << "the model took it";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
  try {
    dosetable::parseDeckFacts(deck, "every.i");
    ADD_FAILURE() << "the deck facts took it";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
  try {
    standin::readRunDeck(deck, "every.i");
    ADD_FAILURE() << "the stand-in took it";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
  try {
    deckrun::partDeckText(deck, 1, 2, "every.i");
    ADD_FAILURE() << "the split took it";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), expected);
  }
}

} // namespace
