// Checks the properties the deck layout promises on whole decks: the golden
// transcriptions themselves and decks the real deckmaker writes.

#include "deck_runs.h"
#include "program_run.h"

#include "geometry/deck_reader.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::linesOf;

// The lines strictly between the line `first` and the line `last`.
std::vector<std::string> block(const std::vector<std::string>& deck, const std::string& first,
                               const std::string& last) {
  // Both marker lines must match whole and stand in order; their first occurrences count. A
  // missing or reversed pair is reported here and gives an empty block, so the caller's count
  // checks fail too instead of the iterators running past the end.
  const auto begin = std::find(deck.begin(), deck.end(), first);
  const auto end = std::find(deck.begin(), deck.end(), last);
  if (begin == deck.end() || end == deck.end() || end < begin) {
    ADD_FAILURE() << "no block from \"" << first << "\" to \"" << last << "\"";
    return {};
  }
  return std::vector<std::string>(begin + 1, end);
}

// The card text of a line: what stands before its "$" comment.
std::string cardText(const std::string& line) {
  // Without a "$", find gives npos and substr returns the whole line.
  return line.substr(0, line.find('$'));
}

std::string withoutTrailingBlanks(const std::string& text) {
  // On an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The cards of a block as blank-separated words, comments and "&" left out;
// a line continues the card above when that line's card text ends in "&".
std::vector<std::vector<std::string>> cardsOf(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> cards;
  bool continued = false;
  for (const std::string& line : lines) {
    // The comment goes first, then the blanks before it; only then is a continuing "&" the last
    // character, as in "5 -6 &  $ liver".
    std::string text = withoutTrailingBlanks(cardText(line));
    const bool continues = !text.empty() && text.back() == '&';
    if (continues) {
      text.pop_back();
    }
    // A new card starts unless the line above ended in "&". Even a line without words opens one,
    // so an unexpected blank line shows up in the card counts.
    if (!continued) {
      cards.emplace_back();
    }
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      cards.back().push_back(word);
    }
    continued = continues;
  }
  return cards;
}

// Accepts what std::stoi can take whole, such as "12" or "-12"; an empty word, a lone "-" and
// "+12" are refused.
bool isInteger(const std::string& word) {
  const size_t digits = word[0] == '-' ? 1 : 0;
  return word.size() > digits && std::all_of(word.begin() + digits, word.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
}

struct CellGeometry {
  std::set<int> cells;       // numbers of the cell cards
  std::set<int> surfaces;    // surfaces named by any geometry
  std::set<int> complements; // cells named after "#"
};

// Reads cell number, material, density (non-void cells only), then the
// geometry up to the importance item.
CellGeometry geometryOf(const std::vector<std::vector<std::string>>& cells) {
  CellGeometry found;
  for (const std::vector<std::string>& card : cells) {
    if (card.size() < 3) {
      ADD_FAILURE() << "cell card too short: " << (card.empty() ? "" : card[0]);
      continue;
    }
    found.cells.insert(std::stoi(card[0]));
    std::string geometry;
    // A void cell has material 0 and no density, so its geometry starts at word 2, otherwise at
    // word 3. For "7 1 -1.04 -12 (13:-14) #9 imp:p=1" the loop keeps "-12 (13:-14) #9", which
    // gives surfaces 12, 13 and 14 and complement 9.
    for (size_t i = card[1] == "0" ? 2 : 3; i < card.size(); ++i) {
      if (card[i].rfind("imp:", 0) != 0) {
        geometry += " " + card[i];
      }
    }
    // Parentheses and the union sign become blanks so that numbers written against them part into
    // words. "#" stays, since it tells a cell number from a surface number.
    std::replace_if(
        geometry.begin(), geometry.end(), [](char c) { return c == '(' || c == ')' || c == ':'; },
        ' ');
    std::istringstream words(geometry);
    for (std::string word; words >> word;) {
      const bool complement = word[0] == '#';
      const std::string number = complement ? word.substr(1) : word;
      if (!isInteger(number)) {
        ADD_FAILURE() << "cell " << card[0] << ": geometry word \"" << word << "\"";
      } else if (complement) {
        found.complements.insert(std::stoi(number));
      } else {
        // The sign only says which side of the surface is meant, so -12 and 12 both count as
        // surface 12.
        found.surfaces.insert(std::abs(std::stoi(number)));
      }
    }
  }
  return found;
}

std::string listed(const std::set<int>& numbers) {
  std::string text;
  for (int n : numbers) {
    text += " " + std::to_string(n);
  }
  return text.empty() ? " none" : text;
}

// What `wanted` has and `present` lacks: {1, 2, 3} against {2, 3, 4} gives {1}.
// std::set_difference needs sorted ranges, which std::set provides.
std::set<int> missingFrom(const std::set<int>& wanted, const std::set<int>& present) {
  std::set<int> missing;
  std::set_difference(wanted.begin(), wanted.end(), present.begin(), present.end(),
                      std::inserter(missing, missing.begin()));
  return missing;
}

// The deck is a function, not a text, so deckmaker runs only inside the test that needs its deck.
struct DeckSource {
  std::string name;
  std::function<std::string()> deck;
  size_t cellLines; // 61, one more where the importance item moved to its own line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DeckSource.
void PrintTo(const DeckSource& source, std::ostream* out) {
  *out << source.name;
}

class DeckStructure : public testing::TestWithParam<DeckSource> {};

TEST_P(DeckStructure, BlocksCountsReferencesAndColumns) {
  const std::vector<std::string> deck = linesOf(GetParam().deck());
  ASSERT_FALSE(deck.empty());
  const std::vector<std::string> cellLines = block(deck, "c Cell Cards", "c end of cell Cards");
  const std::vector<std::string> surfaceLines =
      block(deck, "c Surface Cards", "c end surface cards");
  EXPECT_EQ(cellLines.size(), GetParam().cellLines);
  EXPECT_EQ(surfaceLines.size(), 177u);

  const auto cellCards = cardsOf(cellLines);
  const auto surfaceCards = cardsOf(surfaceLines);
  // The same 47 cards are expected from 61 and from 62 lines, because an importance item on its
  // own line continues the card above.
  EXPECT_EQ(cellCards.size(), 47u);
  EXPECT_EQ(surfaceCards.size(), 175u);

  const CellGeometry geometry = geometryOf(cellCards);
  EXPECT_EQ(geometry.cells.size(), cellCards.size()) << "a cell number is used twice";
  std::set<int> defined;
  for (const auto& card : surfaceCards) {
    // An ASSERT, because std::stoi below would throw on a word that is no number.
    ASSERT_TRUE(!card.empty() && isInteger(card[0])) << "surface card without a number";
    EXPECT_TRUE(defined.insert(std::stoi(card[0])).second) << "surface " << card[0] << " twice";
  }
  // The two differences together demand that the defined and the used surfaces are the same set;
  // `listed` puts the offending numbers in the message.
  EXPECT_EQ(missingFrom(geometry.surfaces, defined), std::set<int>())
      << "surfaces named by a cell but not defined:"
      << listed(missingFrom(geometry.surfaces, defined));
  EXPECT_EQ(missingFrom(defined, geometry.surfaces), std::set<int>())
      << "surfaces defined but named by no cell:"
      << listed(missingFrom(defined, geometry.surfaces));
  EXPECT_EQ(missingFrom(geometry.complements, geometry.cells), std::set<int>())
      << "\"#n\" naming no cell:" << listed(missingFrom(geometry.complements, geometry.cells));

  for (size_t i = 0; i < deck.size(); ++i) {
    // Only the card text is measured, including blanks before the "$": 80 characters pass, 81
    // fail, and the comment may run on beyond.
    EXPECT_LE(cardText(deck[i]).size(), 80u)
        << "line " << i + 1 << " passes column 80: \"" << deck[i] << "\"";
  }
}

// A failed run has already been reported by programDecks; the empty text avoids indexing an empty
// vector.
std::string onlyDeckOf(const std::string& caseName) {
  const std::vector<std::string> decks = golden::programDecks(caseName, {}, 1);
  return decks.empty() ? std::string() : decks[0];
}

// The transcriptions and the program's decks face the same checks, so a failure under golden_
// alone points to the transcription.
INSTANTIATE_TEST_SUITE_P(
    Decks, DeckStructure,
    testing::Values(DeckSource{"golden_default", [] { return golden::goldenDeck("default"); }, 61},
                    DeckSource{"golden_imp_npe", [] { return golden::goldenDeck("imp_npe"); }, 62},
                    DeckSource{"program_default", [] { return onlyDeckOf("default"); }, 61},
                    DeckSource{"program_imp_npe", [] { return onlyDeckOf("imp_npe"); }, 62}),
    [](const testing::TestParamInfo<DeckSource>& info) { return info.param.name; });

TEST(DecksOfOneRun, DifferOnlyInSourceSphereAndSdefLines) {
  const std::vector<std::string> decks = golden::programDecks(
      "default", {{"n.tmp", "2"}, {"x.tmp", "-100\n-140"}, {"y.tmp", "0\n25"}}, 2);
  ASSERT_EQ(decks.size(), 2u);
  const std::vector<std::string> first = linesOf(decks[0]);
  const std::vector<std::string> second = linesOf(decks[1]);
  // The loop below indexes both decks by the first one's length.
  ASSERT_EQ(first.size(), second.size());

  std::vector<std::string> changed;
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i] != second[i]) {
      changed.push_back(second[i]);
    }
  }
  const std::vector<std::string> expected = {
      "1 s  -140.000    25.000   -80.000     1.000",
      "sdef cel 1 par 2 erg    0.661 pos  -140.000    25.000   -80.000",
  };
  // Comparing whole vectors also fixes the number and order of the changed lines. Their text is
  // the second deck's, with the second position, -140 and 25.
  EXPECT_EQ(changed, expected);
}

// A probability of 1000 or more fills its 8.3 field: its line begins with
// four blanks only and is no continuation for MCNP. The deck is written as
// laid out all the same; reading it, every program stops at that line.
TEST(SpectrumDeck, ALargeProbabilityIsWrittenWithFourBlanks) {
  // In an 8.3 field 999.999 still has a leading blank, making five with the four before the field;
  // 1000.000 takes all eight characters and leaves four.
  const std::vector<std::string> decks =
      golden::programDecks("spectrum_m2", {{"pspc.tmp", "0.851\n1000"}}, 1);
  ASSERT_EQ(decks.size(), 1u);
  const std::vector<std::string> lines = linesOf(decks[0]);
  const auto sp = std::find(lines.begin(), lines.end(), "sp1 d    0.851");
  ASSERT_NE(sp, lines.end());
  ASSERT_NE(sp + 1, lines.end());
  EXPECT_EQ(*(sp + 1), "    1000.000");
  // One is added for counting from 1 and one for the line after sp1: with sp1 at index 9, the
  // expected line is 11.
  const int line = static_cast<int>(sp - lines.begin()) + 2;
  try {
    geometry::parseDeck(decks[0], "0001.i");
    // Reached only if parseDeck accepts the deck, which must fail the test.
    ADD_FAILURE() << "read as a deck";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "0001.i:" + std::to_string(line) + ": '1000.000' is no card name");
  }
}

} // namespace
