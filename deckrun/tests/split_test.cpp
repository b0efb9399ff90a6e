// The copies of a deck for the parts of a split run, and the names the
// parts go by in a Slurm array.

#include "run_error.h"
#include "split_deck.h"

#include <gtest/gtest.h>

namespace {

// A deck of the generators' shape: title, cells, blank line, surfaces,
// blank line, data cards ending with the nps card.
std::string deckWith(const std::string& data) {
  return "c title\n1 0 -1 imp:p=1\n2 0 1 imp:p=0\n\n1 so 100\n\nmode p\nsdef pos=0 0 0\n" + data;
}

TEST(SplitDeck, EachPartGetsItsShareOfTheHistoriesAndItsFirstHistory) {
  const struct {
    std::string data;
    int part, parts;
    std::string expected; // the data cards of the part's copy
  } cases[] = {
      {"nps   1000000", 1, 3, "rand gen=1 seed=19073486328125 hist=1\nnps    333334"},
      {"nps   1000000", 2, 3, "rand gen=1 seed=19073486328125 hist=333335\nnps    333333"},
      {"nps   1000000", 3, 3, "rand gen=1 seed=19073486328125 hist=666668\nnps    333333"},
      // Ten in three: 4, 3 and 3; the line feed after the card is kept.
      {"nps 10\n", 3, 3, "rand gen=1 seed=19073486328125 hist=8\nnps         3\n"},
      {"NPS  7 $ seven\nc after\n", 2, 2,
       "rand gen=1 seed=19073486328125 hist=5\nnps         3\nc after\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deckrun::partDeckText(deckWith(c.data), c.part, c.parts, "0001.i"),
              deckWith(c.expected))
        << c.data << " part " << c.part;
  }
}

TEST(SplitDeck, DecksWhoseHistoriesCannotBeSharedOutAreRefusedAtTheirLine) {
  const struct {
    std::string deck;
    std::string message;
  } cases[] = {
      {deckWith("f4:p 1\n"), "0001.i: no nps card in the data block"},
      {deckWith("nps 100\nnps 200\n"), "0001.i:10: a second nps card"},
      {deckWith("rand seed=5\nnps 100\n"), "0001.i:9: --split gives each part its own rand card"},
      {deckWith("nps *********\n"),
       "0001.i:9: the history count '*********' is not a whole number"},
      {deckWith("nps 100 50\n"), "0001.i:9: the nps card holds no whole number"},
      {deckWith("nps 2\n"), "0001.i:9: nps 2 histories cannot go into 3 parts"},
      // An "nps" among the cells is no nps card.
      {"c title\nnps 0 -1\n\n1 so 100\n\nmode p\n", "0001.i: no nps card in the data block"},
  };
  for (const auto& c : cases) {
    try {
      deckrun::partDeckText(c.deck, 1, 3, "0001.i");
      ADD_FAILURE() << "accepted: " << c.deck;
    } catch (const deckrun::RunError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(SplitDeck, PartsGoByTheirScriptPartAndCount) {
  const deckrun::Deck part{5, "0005.sh", 2, 3};
  EXPECT_EQ(deckrun::unitName(part), "0005.sh#2/3");
  const auto back = deckrun::unitOfName("0005.sh#2/3");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->number, 5);
  EXPECT_EQ(back->script, "0005.sh");
  EXPECT_EQ(back->part, 2);
  EXPECT_EQ(back->parts, 3);
  EXPECT_EQ(deckrun::unitName({5, "0005.bat"}), "0005.bat");
  for (const char* name : {"0005.sh#0/3", "0005.sh#4/3", "0005.sh#1/1", "0005.sh#2", "0005.sh#a/3",
                           "0005.sh#2/3/4", "x.sh#1/2"}) {
    EXPECT_FALSE(deckrun::unitOfName(name)) << name;
  }
}

} // namespace
