/*
 * Checks how deck text becomes a Model, card by card, and how bad text is refused. Small decks are
 * assembled in memory and passed to parseDeck, while readDeck takes the default deck, a file of
 * random bytes and a path that does not exist. splitDeck is tested on its own, since it stops at
 * joined cards without interpreting them. Many expectations are line numbers counted in the
 * assembled text, so a line added to a deck or to deckText's layout shifts them. The nesting limit
 * is tested from both sides: the deepest accepted decks are also queried with cellsAt, and one
 * level more must be an error.
 */
#include "geometry/deck_cards.h"
#include "geometry/deck_reader.h"
#include "geometry/point_query.h"

#include "small_decks.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <random>

using namespace geometry;
using geometry_testing::deckText;

namespace {

// The static local is read at the first call and shared after that, so a test must not depend on
// changing it. If readDeck throws, the model stays uninitialised and the next call reads the file
// again.
const Model& defaultDeck() {
  static const Model model = readDeck(DEFAULT_DECK);
  return model;
}

TEST(DeckReader, ReadsTheDefaultDeck) {
  const Model& m = defaultDeck();
  EXPECT_EQ(m.title, "c Quorvelin - Adult male");
  // The counts are asserted, not just expected, because the lines below index into the vector and
  // would run past its end if cells were missing.
  ASSERT_EQ(m.cells.size(), 47u);
  EXPECT_EQ(m.surfaces.size(), 175u);
  EXPECT_EQ(m.transformations.size(), 5u);

  // Cells are looked up by their number in the deck, which is not their position in the vector.
  // The density keeps the sign of the card: in MCNP a negative one is in g/cm3, a positive one in
  // atoms per barn-cm.
  const Cell& thyroid = m.cells[m.cellIndex(44)];
  EXPECT_EQ(thyroid.comment, "thyroid");
  EXPECT_EQ(thyroid.material, 3);
  EXPECT_DOUBLE_EQ(thyroid.density, -1.04);
  EXPECT_EQ(thyroid.line, 39);
  EXPECT_EQ(m.cells[m.cellIndex(7)].comment, "skin"); // on the card's third line
  EXPECT_EQ(m.cells[m.cellIndex(5)].comment, "outsides");
  EXPECT_EQ(m.cells[m.cellIndex(118)].material, 0);
  EXPECT_EQ(m.cells[m.cellIndex(65)].importance, 0.0);
  EXPECT_EQ(m.cells[m.cellIndex(4)].importance, 1.0);
  // A number that no cell has gives -1, so a caller must test the result before using it as an
  // index.
  EXPECT_EQ(m.cellIndex(2), -1);

  // Volumes run parallel to the cells, one entry for each, so a cell's index serves both vectors.
  // An entry without a volume tests false, which keeps it apart from a volume of zero.
  ASSERT_EQ(m.volumes.size(), 47u);
  for (int number : {1, 5, 118, 65})
    EXPECT_FALSE(m.volumes[m.cellIndex(number)]) << number;
  EXPECT_EQ(m.volumes[m.cellIndex(4)], 16800.0);
  EXPECT_EQ(m.volumes[m.cellIndex(63)], 30500.0);
  EXPECT_EQ(m.volumes[m.cellIndex(44)], 13.13);
  EXPECT_EQ(m.volumeLine, 246);

  EXPECT_EQ(m.tallies.size(), 28u);
  // Cells 42 and 43 share one group here, whereas f46 below has two groups of one cell each. The
  // nesting of the vectors carries this difference, so flattening them would lose it.
  const Tally& skull = m.tallies[16];
  EXPECT_EQ(skull.number, 84);
  EXPECT_EQ(skull.groups, (std::vector<std::vector<int>>{{42, 43}}));
  EXPECT_EQ(m.tallies[9].groups, (std::vector<std::vector<int>>{{11}, {12}})); // f46 ... t

  // The source is optional and is dereferenced below, so the test has to stop here when there is
  // none.
  ASSERT_TRUE(m.source);
  EXPECT_EQ(m.source->cell, 1);
  EXPECT_EQ(m.source->position->x, -100);

  // Number 176 among 175 surfaces shows that surface numbers have gaps, so the index has to come
  // from surfaceIndex.
  const Surface& s = m.surfaces[m.surfaceIndex(176)];
  EXPECT_EQ(s.transformation, 5);
  EXPECT_EQ(s.mnemonic, "cx");
  // Every surface's coefficients come from the text; the long comments of 49
  // and 53 pass column 80, their card text does not.
  EXPECT_TRUE(m.longLines.empty());
}

TEST(DeckReader, ContinuationsAndComments) {
  const Model m = parseDeck("title line\n"
                            "c a comment line\n"
                            "10 0 -1 &\n"
                            "  2 imp:p=1 $ first cell\n"
                            "   C indented comment\n"
                            "20 0 1:\n"
                            "     -2 imp:p=1\n"
                            "\n"
                            "1 so 5\n"
                            "2 PZ\n"
                            "      0.5\n"
                            "\n"
                            "vol 2j\n",
                            "c.i");
  ASSERT_EQ(m.cells.size(), 2u);
  EXPECT_EQ(m.cells[0].comment, "first cell");
  // Three nodes are two halfspaces and the one operator that joins them.
  EXPECT_EQ(m.cells[0].region.nodes.size(), 3u); // intersection of two halfspaces
  EXPECT_EQ(m.cells[1].line, 6);
  ASSERT_EQ(m.surfaces.size(), 2u);
  EXPECT_EQ(m.surfaces[1].mnemonic, "pz");
  // The plane z = 0.5 is held as z - 0.5 = 0, so the constant has the opposite sign to the card's
  // entry.
  EXPECT_EQ(m.surfaces[1].quadric.k, -0.5);
  EXPECT_EQ(m.volumes.size(), 2u);
}

// The data cards as their text, for what other programs read of a deck.
TEST(DeckCards, DataCardsFollowMcnpContinuationAndCommentRules) {
  struct Case {
    const char* name;
    const char* data;
    std::vector<std::string> cards; // "LINE: text"
  };
  // In the first case "9" stands in column 1 and continues only because of the "&" before it; the
  // "$ lung" is dropped and the pieces are joined by single blanks. In an fc card "&" is plain
  // text, so the f4 line after it is a card of its own. Blanks still continue an fc card.
  const Case cases[] = {
      {"ampersand and five blanks continue",
       "f4:p 8 &\n9 $ lung\n     (10 11) t\nnps 5\n",
       {"1: f4:p 8 9 (10 11) t", "4: nps 5"}},
      {"four blanks begin a card",
       "sp1 d 0.851\n    1000.000\n",
       {"1: sp1 d 0.851", "2: 1000.000"}},
      {"a tally comment keeps $ and &",
       "fc4 dose in lung $ kept &\nf4:p 8\n",
       {"1: fc4 dose in lung $ kept &", "2: f4:p 8"}},
      {"a tally comment continued by blanks",
       "FC14 dose in\n      the left lung\n",
       {"1: FC14 dose in the left lung"}},
      {"fc without a number is a card like others", "fcx a $ b\n", {"1: fcx a"}},
  };
  for (const Case& c : cases) {
    // The fixed text before the data takes five lines: title, cell, blank, surface, blank.
    // Subtracting 5 makes the first data line number 1, as the expected strings have it.
    const DeckCards deck = splitDeck(std::string("t\n1 0 -1\n\n1 so 1\n\n") + c.data, "d.i");
    std::vector<std::string> cards;
    for (const Card& card : deck.blocks[2])
      cards.push_back(std::to_string(card.line - 5) + ": " + card.text());
    EXPECT_EQ(cards, c.cards) << c.name;
  }
  // Five blanks continue a card, but a block's first line has none to continue; the last surface
  // card, before the blank line, does not count.
  EXPECT_THROW(splitDeck("t\n1 0 -1\n\n1 so 1\n\n     nps 5\n", "d.i"), workdir::FileError);
}

TEST(DeckReader, ReportsCardTextPastColumn80) {
  const std::string longCard = "1 0 -1 " + std::string(80, ' ') + "imp:p=1\n";
  const Model m = parseDeck(deckText(longCard, "1 so 1 $ " + std::string(90, 'x') + "\n"), "l.i");
  EXPECT_EQ(m.longLines, std::vector<int>{2});
}

struct BadDeck {
  const char* what;
  std::string text;
  std::string message; // the whole of what(), or its start
};

// The string constructor repeats a single character only; "#(" needs this loop.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// Cells 1 .. n, each but the first inside surface 1 and outside the one
// before it ("#n"): n - 1 levels of "#n".
std::string complementChain(int n) {
  std::string cells = "1 0 -1\n";
  for (int k = 2; k <= n; ++k)
    cells += std::to_string(k) + " 0 -1 #" + std::to_string(k - 1) + "\n";
  return cells;
}

class BadInput : public ::testing::TestWithParam<BadDeck> {};

// Each BadDeck runs as a test of its own. An exception of another type is not caught here and
// fails the test too.
TEST_P(BadInput, IsOneClearLineNamingFileAndLine) {
  const BadDeck& bad = GetParam();
  try {
    parseDeck(bad.text, "bad.i");
    FAIL() << "no error for " << bad.what;
  } catch (const workdir::FileError& error) {
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // the expected message. The size limit below holds even for the 10 MB token, because the
    // message quotes just its first 80 characters.
    EXPECT_EQ(std::string(error.what()).rfind(bad.message, 0), 0u) << error.what();
    EXPECT_LT(std::string(error.what()).size(), 200u);
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadDeck{"empty", "", "bad.i: empty deck"},
        BadDeck{"truncated in the cells", "t\n1 0 -1 imp:p=1\n2 0 1",
                "bad.i:3: the deck ends inside its cell block"},
        BadDeck{"truncated in a card", "t\n1 0 -1 &\n", "bad.i:2: the last card continues"},
        BadDeck{"truncated surface", deckText("1 0 -1\n", "1 sq 1 1 1\n"),
                "bad.i:4: surface 1 (sq) takes 10 entries, not 3"},
        BadDeck{"unknown mnemonic", deckText("1 0 -1\n", "1 xyz 1\n"),
                "bad.i:4: surface mnemonic 'xyz' not supported"},
        BadDeck{"macrobody", deckText("1 0 -1\n", "1 rpp 0 1 0 1 0 1\n"),
                "bad.i:4: macrobody 'rpp' not supported"},
        BadDeck{"missing surface", deckText("1 0 -1 &\n  2\n", "1 so 1\n"),
                "bad.i:3: surface 2 is not defined"},
        BadDeck{"missing cell", deckText("1 0 -1 #7\n", "1 so 1\n"),
                "bad.i:2: cell 7 is not defined"},
        BadDeck{"missing transformation", deckText("1 0 -1\n", "1 3 so 1\n"),
                "bad.i:4: transformation 3 is not defined"},
        BadDeck{"universe", deckText("1 0 -1 u=2\n", "1 so 1\n"), "bad.i:2: cell parameter 'u'"},
        BadDeck{"lattice", deckText("1 0 -1 lat=1\n", "1 so 1\n"), "bad.i:2: cell parameter 'lat'"},
        BadDeck{"like but", deckText("1 like 2 but\n", "1 so 1\n"), "bad.i:2: cell 1: LIKE n BUT"},
        BadDeck{"bad number", deckText("1 0 -1\n", "1 so 1.2.3\n"),
                "bad.i:4: surface entry '1.2.3' is not a number"},
        BadDeck{"geometry", deckText("1 0 -1 (2\n", "1 so 1\n2 so 2\n"),
                "bad.i:2: missing ')' in the cell geometry"},
        BadDeck{"own complement", deckText("1 0 -1 #2\n2 0 1 #1\n", "1 so 1\n"),
                "bad.i:3: cell 2 takes its own complement through #1"},
        BadDeck{"vol count", deckText("1 0 -1\n", "1 so 1\n", "vol 1 2\n"),
                "bad.i:6: vol card has 2 entries for 1 cells"},
        BadDeck{"not a rotation",
                deckText("1 0 -1\n", "1 1 so 1\n", "tr1 0 0 0 1 0 0 1 0 0 0 0 1\n"),
                "bad.i:6: tr1 is not a rotation"},
        BadDeck{"radius", deckText("1 0 -1\n", "1 so 0\n"),
                "bad.i:4: surface 1: the radius must be positive"},
        BadDeck{"continuation first", "t\n      1 0 -1\n",
                "bad.i:2: continuation line with no card"},
        // Hostile decks: nesting that would overflow the stack, numbers no
        // geometry has, surfaces that are none, tokens that are not text.
        BadDeck{"4000 '('",
                deckText("1 0 " + std::string(4000, '(') + "-1" + std::string(4000, ')') + "\n",
                         "1 so 1\n"),
                "bad.i:2: the cell geometry nests 1000 levels of '(' deep (at most 999)"},
        BadDeck{
            "4000 '#('",
            deckText("1 0 " + repeated("#(", 4000) + "-1" + std::string(4000, ')') + "\n2 0 1\n",
                     "1 so 1\n"),
            "bad.i:2: the cell geometry nests 1000 levels of '(' deep"},
        BadDeck{"'(' on a later line",
                deckText("1 0 -1 &\n" + std::string(1000, '(') + "\n", "1 so 1\n"),
                "bad.i:3: the cell geometry nests 1000 levels"},
        BadDeck{"#n chain 1000 deep", deckText(complementChain(1001), "1 so 1\n"),
                "bad.i:1002: cell 1001 nests 1000 levels deep through #1000"},
        BadDeck{"huge radius", deckText("1 0 -1\n", "1 so 1e200\n"),
                "bad.i:4: surface entry '1e200' is beyond 1e15 in magnitude"},
        BadDeck{"huge coefficient", deckText("1 0 -1\n", "1 gq 1 1 1 0 0 0 0 0 0 &\n  -2e15\n"),
                "bad.i:5: surface entry '-2e15' is beyond 1e15 in magnitude"},
        BadDeck{"huge tr origin", deckText("1 0 -1\n", "1 1 so 1\n", "tr1 1e308 0 0\n"),
                "bad.i:6: tr1 entry '1e308' is beyond 1e15 in magnitude"},
        BadDeck{"all-zero gq", deckText("1 0 -1\n", "1 gq 0 0 0 0 0 0 0 0 0 1\n"),
                "bad.i:4: surface 1 (gq): every second-order and linear coefficient is zero"},
        BadDeck{"all-zero sq", deckText("1 0 -1\n", "1 sq 0 0 0 0 0 0 0 1 2 3\n"),
                "bad.i:4: surface 1 (sq): every second-order and linear coefficient is zero"},
        BadDeck{"degenerate torus", deckText("1 0 -1\n", "1 tz 0 0 0 1 2 1.5\n"),
                "bad.i:4: surface 1: the minor radius C is larger than the major radius A"},
        BadDeck{"10 MB token", deckText("1 0 -1\n", "1 so " + std::string(10 << 20, '7') + "x\n"),
                "bad.i:4: surface entry '" + std::string(80, '7') + "...' is not a number"},
        BadDeck{"control bytes", deckText("1 0 -1\n", "1 so \x01\x1b[2J\n"),
                "bad.i:4: surface entry '\\x01\\x1b[2J' is not a number"},
        BadDeck{"control bytes in the geometry", deckText("1 0 -1\x7f\n", "1 so 1\n"),
                "bad.i:2: unexpected '\\x7f' in the cell geometry"}));

TEST(DeckReader, NestingBelowTheLimitIsRead) {
  // Both decks sit exactly at the limit: 999 nested groups, and 1000 cells whose chain of "#n" is
  // 999 deep. One more level of either is an error among the bad decks.
  const Model groups = parseDeck(
      deckText("1 0 " + repeated("#(", 999) + "-1" + std::string(999, ')') + "\n", "1 so 1\n"),
      "n.i");
  EXPECT_EQ(groups.cells[0].region.nodes.size(), 1000u); // 999 complements of one halfspace
  const Model chain = parseDeck(deckText(complementChain(1000), "1 so 1\n"), "n.i");
  EXPECT_EQ(chain.cells.size(), 1000u);
  // Queried by recursion, within the stack.
  EXPECT_TRUE(cellsAt(groups, {0, 0, 0}).empty());   // an odd number of complements
  // Cell 1 holds the origin, cell 2 excludes cell 1 and so does not, cell 3 does again: 500 of
  // 1000 cells.
  EXPECT_EQ(cellsAt(chain, {0, 0, 0}).size(), 500u); // the odd cells
}

TEST(DeckReader, GarbageIsAnErrorNotACrash) {
  // The fixed seed gives the same bytes in every run, so a failure can be repeated. All 256 values
  // can occur, line ends and NUL included.
  std::mt19937 random(7);
  std::string garbage(10 * 1024 * 1024, ' ');
  for (char& c : garbage)
    c = static_cast<char>(random() % 256);
  testing_support::WorkDir dir;
  testing_support::writeFile("garbage.i", garbage);
  try {
    readDeck("garbage.i");
    FAIL() << "garbage read as a deck";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(error.file(), "garbage.i");
    EXPECT_GT(error.line(), 0);
  }
}

TEST(DeckReader, MissingFileNamesIt) {
  try {
    readDeck("/nonexistent/deck.i");
    FAIL();
  } catch (const workdir::FileError& error) {
    // No line number follows the file name, as nothing was read; the system's own reason ends the
    // message.
    EXPECT_STREQ(error.what(), "/nonexistent/deck.i: cannot be opened: No such file or directory");
  }
}

TEST(DeckReader, LenientReadingRecordsUndefinedReferences) {
  const Model m = parseDeck(deckText("1 0 -1 -9 #8\n", "1 4 so 1\n"), "l.i", ReadMode::lenient);
  ASSERT_EQ(m.undefinedReferences.size(), 3u);
  EXPECT_EQ(m.undefinedReferences[0].kind, UndefinedReference::Kind::surface);
  EXPECT_EQ(m.undefinedReferences[0].number, 9);
  EXPECT_EQ(m.undefinedReferences[1].kind, UndefinedReference::Kind::cell);
  EXPECT_EQ(m.undefinedReferences[2].kind, UndefinedReference::Kind::transformation);
  EXPECT_EQ(m.undefinedReferences[2].line, 4);
}

} // namespace
