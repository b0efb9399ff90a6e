/*
 * Checks the parsers for single fields of text: reals, whole numbers and blank-separated words.
 */
#include "dosetable/text_fields.h"

#include <gtest/gtest.h>

namespace dosetable {
namespace {

TEST(ParseReal, ReadsTheFormsFortranWrites) {
  struct Case {
    const char* text;
    double value;
  };
  // Fortran drops the E when the exponent needs three digits, so "1.23456-105" means 1.23456e-105.
  // 1.0E-400 is too small for a double and reads as 0 instead of being refused.
  const Case cases[] = {
      {"4.44873E-05", 4.44873e-05},
      {"0.0002", 0.0002},
      {"-1.5", -1.5},
      {"+2.5E+01", 25.0},
      {"1.23456-105", 1.23456e-105},
      {"9.87654+100", 9.87654e100},
      {"1.0E-400", 0.0},
      {"7", 7.0},
  };
  for (const Case& c : cases) {
    const auto value = parseReal(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
}

// The whole text must be a number: even a trailing blank is refused. Fortran prints asterisks when
// a value overflows its field.
TEST(ParseReal, RefusesWhatIsNoNumber) {
  for (const char* text :
       {"", "abc", "1.5x", "1.5E", "1.5-", "1.0E-05-3", "*******", "--1", "1.5 "})
    EXPECT_FALSE(parseReal(text)) << "'" << text << "'";
}

TEST(ParseInteger, TakesWholeNumbersOnly) {
  EXPECT_EQ(parseInteger("1000000"), 1000000);
  EXPECT_EQ(parseInteger("-12"), -12);
  EXPECT_FALSE(parseInteger("1.0"));
  EXPECT_FALSE(parseInteger("*********"));
  EXPECT_FALSE(parseInteger(""));
}

// Each call takes the word off the front of `text`; an empty word means nothing is left.
TEST(NextWord, SplitsAtBlanks) {
  std::string_view text = "  cell:   11\t 12 ";
  EXPECT_EQ(nextWord(text), "cell:");
  EXPECT_EQ(nextWord(text), "11");
  EXPECT_EQ(nextWord(text), "12");
  EXPECT_EQ(nextWord(text), "");
}

} // namespace
} // namespace dosetable
