// Tables kept across runs for some decks: rows replaced by deck, the others
// kept, columns matched by name.

#include "dosetable/table_merge.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace {

// A deck counts as replaced because it is in `asked`, not because it has a fresh row: asking for 4
// and 5 with a fresh row for 4 alone drops the old row of 5.
TEST(MergedTable, RowsOfTheDecksAskedReplacedOthersKeptByColumnName) {
  struct Case {
    const char* what;
    std::string old, fresh;
    std::vector<int> asked;
    std::string merged;
  };
  // In the third case the old row of deck 7 gains an empty field between dose 1 and its note, and
  // the quotes around "a, b" must survive, or the comma would split the note in two.
  const Case cases[] = {
      {"deck 5 again, 4 and 6 kept, in deck order",
       "deck,organ,dose\n0004,skin,1\n0005,skin,2\n0006,skin,3\n",
       "deck,organ,dose\n0005,skin,20\n",
       {5},
       "deck,organ,dose\n0004,skin,1\n0005,skin,20\n0006,skin,3\n"},
      {"a deck asked and left out loses its old rows",
       "deck,organ,dose\n0004,skin,1\n0005,skin,2\n",
       "deck,organ,dose\n0004,skin,10\n",
       {4, 5},
       "deck,organ,dose\n0004,skin,10\n"},
      {"old table without the rate column: kept, rate empty",
       "deck,organ,dose,note\n0007,skin,1,\"a, b\"\n",
       "deck,organ,dose,rate,note\n0002,skin,5,9,\n",
       {2},
       "deck,organ,dose,rate,note\n0002,skin,5,9,\n0007,skin,1,,\"a, b\"\n"},
      {"no old table", "", "deck,dose\n0001,1\n", {1}, "deck,dose\n0001,1\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dosetable::mergedTable(c.old, "doses.csv", c.fresh, c.asked), c.merged) << c.what;

  // The first column must be named exactly "deck"; a longer name that begins with it does not
  // count.
  EXPECT_TRUE(dosetable::isDeckTable("deck,organ\n"));
  EXPECT_FALSE(dosetable::isDeckTable("decks,organ\n"));
  EXPECT_FALSE(dosetable::isDeckTable("something else\n"));
  // One text fails by its header, the other by a deck cell that is no number.
  for (const char* bad : {"something else\n1,2\n", "deck,dose\nfive,1\n"}) {
    EXPECT_THROW(dosetable::mergedTable(bad, "doses.csv", "deck,dose\n0001,1\n", {1}),
                 workdir::FileError)
        << bad;
  }
}

} // namespace
