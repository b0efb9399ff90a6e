/*
 * Pins down the text helpers: which characters count as blanks, trimming and word splitting,
 * prefix and suffix tests, lower-casing, number formatting and joining. Most tests walk a table of
 * inputs and expected results, and stream the input or format into the failure message so that the
 * failing row can be told.
 */
#include "cli/text.h"

#include <gtest/gtest.h>
#include <string>

namespace cli {
namespace {

TEST(Text, ABlankIsWhiteSpaceAndNothingElse) {
  struct Case {
    char c;
    bool blank;
  };
  const Case cases[] = {
      {' ', true},     {'\t', true}, {'\r', true},    {'\n', true},
      {'\f', true},    {'\v', true}, {'\0', false},   {'\x01', false},
      {'\x1b', false}, {'a', false}, {'\xa0', false}, {'\x7f', false},
  };
  // The cast through unsigned char makes '\xa0' show as 160 in a failure message, not as -96 where
  // char is signed.
  for (const Case& c : cases)
    EXPECT_EQ(isBlank(c.c), c.blank) << static_cast<int>(static_cast<unsigned char>(c.c));
}

TEST(Text, TrimsAndSplitsAtBlanksOnly) {
  struct Case {
    std::string text, trimmed;
    bool blankLine;
  };
  // Trimming stops at the first character that is not a blank, so the spaces inside the two \x01
  // bytes stay.
  const Case cases[] = {
      {"", "", true},
      {" \t\r\n\f\v", "", true},
      {"  nps 1e5 \r", "nps 1e5", false},
      {std::string("\x01 a \x01", 5), std::string("\x01 a \x01", 5), false},
      {"\tc comment\t", "c comment", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trimmed(c.text), c.trimmed) << "'" << c.text << "'";
    EXPECT_EQ(isBlankLine(c.text), c.blankLine) << "'" << c.text << "'";
  }

  // Each nextWord call moves `line` past the word it returns, so the order of these calls matters.
  // After "12" only "\r\n" is left, which gives "", and a further call gives "" again.
  std::string_view line = "  cell:   11\t 12\r\n";
  EXPECT_EQ(nextWord(line), "cell:");
  EXPECT_EQ(nextWord(line), "11");
  EXPECT_EQ(nextWord(line), "12");
  EXPECT_EQ(nextWord(line), "");
  EXPECT_EQ(nextWord(line), "");
}

TEST(Text, EndsAndCase) {
  EXPECT_TRUE(startsWith("1tally 4", "1tally"));
  EXPECT_FALSE(startsWith("1tal", "1tally"));
  EXPECT_TRUE(endsWith("0005.o", ".o"));
  // The text is shorter than the suffix here, which must give false.
  EXPECT_FALSE(endsWith("o", ".o"));
  EXPECT_EQ(lower("SDEF Pos=0 ERG=1.25"), "sdef pos=0 erg=1.25");
  // Bytes outside ASCII stay as they are, in any locale.
  EXPECT_EQ(lower("\xc3\x84X"), "\xc3\x84x");
}

TEST(Text, FormatsNumbersAtAnyLength) {
  struct Case {
    const char* format;
    double value;
    std::string text;
  };
  const Case cases[] = {
      {"%.4f", 0.125, "0.1250"},
      {"%.5E", 4.44873e-05, "4.44873E-05"},
      {"%10.3f", -1.5, "    -1.500"},
      // 1e100 written in full: 101 digits and ".0", more than a small buffer holds.
      {"%.1f", 1e100,
       "10000000000000000159028911097599180468360808563945281389781327557747838772170381060813469"
       "985856815104.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatted(c.format, c.value), c.text) << c.format;
}

TEST(Text, JoinsWithTheSeparatorBetweenParts) {
  EXPECT_EQ(joined({}, ", "), "");
  EXPECT_EQ(joined({"liver"}, ", "), "liver");
  // An empty part still gets its separators.
  EXPECT_EQ(joined({"liver", "", "colon"}, ", "), "liver, , colon");
  EXPECT_EQ(joined({"8", "9"}, " "), "8 9");
}

} // namespace
} // namespace cli
