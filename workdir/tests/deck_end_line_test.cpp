// The runner's line for each deck that ended, as written and as the control
// window reads it back.

#include "workdir/deck_end_line.h"

#include <gtest/gtest.h>

namespace workdir {
namespace {

TEST(DeckEndLine, WrittenAndReadBack) {
  struct Case {
    std::string stem;
    DeckEnd end;
    std::string reason;
    double seconds;
    std::string line;
    int deck; // read back; 0: not a deck's line
  };
  const Case cases[] = {
      {"0005", DeckEnd::done, "", 0.52, "0005 done (0.5 s)", 5},
      {"0012", DeckEnd::failed, "exit status 127", 2, "0012 failed: exit status 127 (2.0 s)", 12},
      {"1001", DeckEnd::stopped, "", 63.04, "1001 stopped (63.0 s)", 1001},
      // A part of a split deck is not the deck's end.
      {"0005.2", DeckEnd::done, "", 1, "0005.2 done (1.0 s)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deckEndLine(c.stem, c.end, c.reason, c.seconds), c.line);
    EXPECT_EQ(deckOfEndLine(c.line).value_or(0), c.deck) << c.line;
  }
}

TEST(DeckEndLine, OtherLinesAreNoDecksEnd) {
  for (const char* line :
       {"", "0005", "0005 done", "0005 doneness (1.0 s)", "0005 running", "005 done (1.0 s)",
        "00005 done (1.0 s)", "0000 done (1.0 s)", "1002 failed: x (1.0 s)", " 0005 done (1.0 s)",
        "[####....] 3 done, 1 running, 0 failed, 4 queued, 0:10 elapsed"})
    EXPECT_FALSE(deckOfEndLine(line)) << "'" << line << "'";
}

} // namespace
} // namespace workdir
