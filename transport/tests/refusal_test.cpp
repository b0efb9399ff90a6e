// Decks the transport cannot run as written are refused with one line that
// names the deck, the card's line and what is supported; never run with a
// card ignored.

#include "test_decks.h"

#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace transport {
namespace {

// Builds small decks that each break one rule, passes them to problemOf and compares the text of
// the resulting FileError with what the case expects. The cells, surfaces and usual source are
// shared, so a case differs from the others mainly in its data cards. An exception of another type
// is not caught here and fails the test.
std::string refusalOf(const std::string& text) {
  try {
    testing::problemOf(text);
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  // An accepted deck gives an empty message, which contains none of the expected words, so its
  // case fails.
  return "";
}

TEST(Refusals, EachNamesTheDeckTheLineAndWhatIsSupported) {
  const std::string cells = "1 1 -1.0 -1 imp:p=1\n2 0 1 imp:p=0\n";
  const std::string surfaces = "1 so 10\n";
  const std::string source = "sdef par=2 pos 0 0 0 erg 1\n";
  struct Case {
    const char* what;
    std::string data;
    const char* words; // in the message
    int line;          // of the deck (title 1, cells 2-3, blank 4, surface 5, blank 6)
  } cases[] = {
      {"neutron source", "mode p\nm1 1001 1\nsdef par=1 pos 0 0 0 erg 1\nnps 10\n", "photons only",
       9},
      {"source keyword", "mode p\nm1 1001 1\nsdef par=2 pos 0 0 0 erg 1 vec 1 0 0\nnps 10\n",
       "sdef vec: not supported", 9},
      {"multiplier card", "mode p\nm1 1001 1\n" + source + "f4:p 1\nfm4 2 1 -5\nnps 10\n",
       "fm4: tally multipliers are not supported", 11},
      {"dose function", "mode p\nm1 1001 1\n" + source + "f4:p 1\nde4 1 2\ndf4 1 2\nnps 10\n",
       "de4: not supported", 11},
      {"neutron tally", "mode p\nm1 1001 1\n" + source + "f4:n 1\nnps 10\n", "photons only", 10},
      {"unclosed parenthesis", "mode p\nm1 1001 1\n" + source + "f4:p (1\nnps 10\n", "never closed",
       10},
      {"tally type 7", "mode p\nm1 1001 1\n" + source + "f7:p 1\nnps 10\n",
       "F1, F2, F4, F5, F6 and F8", 10},
      {"no mode card", "m1 1001 1\n" + source + "nps 10\n", "mode p", 0},
      {"neutron mode", "mode n p\nm1 1001 1\n" + source + "nps 10\n", "mode p", 7},
      {"spectrum without si", "mode p\nm1 1001 1\nsdef par=2 pos 0 0 0 erg d1\nnps 10\n",
       "has no si card", 9},
      {"energy too high", "mode p\nm1 1001 1\nsdef par=2 pos 0 0 0 erg 50\nnps 10\n",
       "0.001 to 20 MeV", 9},
      {"no nps", "mode p\nm1 1001 1\n" + source, "nps", 0},
      {"physics card", "mode p\nm1 1001 1\n" + source + "cut:p j 0.01\nnps 10\n",
       "cut:p: not supported", 10},
      {"void card", "mode p\nm1 1001 1\n" + source + "void\nnps 10\n", "void: not supported", 10},
      {"missing material", "mode p\n" + source + "nps 10\n", "material 1 has no m card", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = refusalOf(testing::deckText(cells, surfaces, c.data));
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    const std::string where = c.line > 0 ? "test.i:" + std::to_string(c.line) + ":" : "test.i:";
    EXPECT_EQ(message.rfind(where, 0), 0u) << message;
    // A refusal has to stay on a single line, so a newline even at its end fails.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

} // namespace
} // namespace transport
