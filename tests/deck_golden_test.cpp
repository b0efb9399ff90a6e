// Runs the real deckmaker on the golden cases and compares each deck it
// writes, byte for byte, with the deck transcribed from the layout tables.

#include "deck_runs.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <ostream>

using golden::GoldenCase;
using testing_support::linesOf;

namespace golden {

// Names the case in test output instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

} // namespace golden

namespace {

// Where two deck texts part: the first differing line, both versions.
std::string firstDifference(const std::string& expected, const std::string& got) {
  const std::vector<std::string> want = linesOf(expected);
  const std::vector<std::string> have = linesOf(got);
  for (size_t i = 0; i < want.size() || i < have.size(); ++i) {
    const std::string w = i < want.size() ? "\"" + want[i] + "\"" : "(no line)";
    const std::string h = i < have.size() ? "\"" + have[i] + "\"" : "(no line)";
    if (w != h) {
      return "first difference at line " + std::to_string(i + 1) + "\n  expected: " + w +
             "\n  got:      " + h;
    }
  }
  return "the lines agree; the texts differ in their line ends";
}

class GoldenDeck : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDeck, ProgramWritesTheTranscribedDeck) {
  const std::string expected = golden::goldenDeck(GetParam().name);
  ASSERT_FALSE(expected.empty()) << "no golden deck for " << GetParam().name;
  const std::vector<std::string> decks = golden::programDecks(GetParam().name, {}, 1);
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_TRUE(decks[0] == expected) << firstDifference(expected, decks[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenDeck, testing::ValuesIn(golden::kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                           return info.param.name;
                         });

} // namespace
