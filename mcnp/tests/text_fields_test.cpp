#include "mcnp/text_fields.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace mcnp {
namespace {

TEST(ParseReal, ReadsTheFormsFortranWrites) {
  struct Case {
    const char* text;
    double value;
  };
  // A sign straight after the digits starts the exponent, so "1.23456-105" reads as 1.23456e-105.
  // A value too small for a double, such as "1.0E-400", becomes 0 and is not refused.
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
    // Stops the test here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(value) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
}

// Every form a result may take, MCNP's fixed one and those that leave it,
// read to the double the C library rounds the same digits to.
TEST(ParseReal, ReadsEveryFormToTheCorrectlyRoundedDouble) {
  struct Case {
    const char* text;
    const char* cForm; // the same number as strtod reads it
  };
  const Case cases[] = {
      {"1.00000E+00", "1.00000E+00"},
      {"0.00000E+00", "0"},
      {"-0.0000E+00", "-0.0"},
      {"2.7613E-05", "2.7613E-05"},
      {"4.89754E-01", "4.89754E-01"},
      {"0.0474", "0.0474"},
      {"9.9999999", "9.9999999"},                     // seven decimals: the last of the fixed form
      {"1.23456789E-05", "1.23456789E-05"},           // eight: the general reader
      {"1.234567890123456E+00", "1.234567890123456"}, // sixteen digits: rounded by the library
      {"1.0000E-18", "1e-18"},                        // the smallest exact power of ten
      {"1.0000E-19", "1e-19"},                        // one below: rounded by the library
      {"9.0000E+26", "9e26"},                         // the largest
      {"9.0000E+27", "9e27"},
      {"9.99999E-308", "9.99999E-308"}, // just above the smallest normal double
      {"2.22507E-308", "2.22507E-308"}, // a denormal
      {"4.94066E-324", "4.94066E-324"}, // the smallest denormal
      {"2.47033E-324", "2.47033E-324"}, // rounds up to it
      {"1.0000-100", "1.0000E-100"},    // three exponent digits without the letter
      {"1.23456+100", "1.23456E+100"},
      {"1.5E+050", "1.5E+050"},
      {"2.5e-03", "2.5e-03"},
      {"+1.5E+00", "1.5"},
      {"12.5", "12.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"1.5E+5", "1.5E+5"},
      {"-7.2500E-02", "-7.2500E-02"},
      {"123456789012345", "123456789012345"},
  };
  for (const Case& c : cases) {
    const double expected = std::strtod(c.cForm, nullptr);
    const auto value = parseReal(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(std::memcmp(&*value, &expected, sizeof expected), 0)
        << c.text << ": " << *value << " where " << expected;
    // The same at the end of a line and inside one.
    for (const std::string& line : {"   " + std::string(c.text), std::string(c.text) + " 0.0474"}) {
      std::string_view rest = line, word;
      const auto next = nextReal(rest, word);
      ASSERT_TRUE(next) << line;
      EXPECT_EQ(std::memcmp(&*next, &expected, sizeof expected), 0) << line;
      EXPECT_EQ(word, c.text);
    }
  }
}

TEST(ParseReal, RefusesWhatIsNoNumber) {
  for (const char* text :
       {"",           "abc",      "1.5x",        "1.5E",     "1.5-",     "1.0E-05-3", "*******",
        "--1",        "1.5 ",     "nan",         "-nan",     "+NaN",     "inf",       "-inf",
        "+Inf",       "INFINITY", "-Infinity",   "1.0E+400", "1+400",    "-1.0+400",  "9.9E+308",
        "1e99999999", "1.5E+0x",  "2.7613E-05x", "0.0474.",  "1.2E+-03", "-.",        "1.0000E+5a"})
    EXPECT_FALSE(parseReal(text)) << "'" << text << "'";
}

TEST(ParseReal, SaysWhyAWordIsNoNumber) {
  EXPECT_EQ(realProblem("-nan"), "'-nan' is not a number (nan)");
  EXPECT_EQ(realProblem("-INF"), "'-INF' is infinite");
  EXPECT_EQ(realProblem("1+400"), "'1+400' is beyond the range of a double");
  EXPECT_EQ(realProblem("1.0O-06"), "'1.0O-06' is not a number");
  // The word has 92 bytes. The message keeps the first 80, which are the 1, the control byte and
  // 78 x's, and spells the control byte as an escape.
  EXPECT_EQ(realProblem(std::string("1\x01") + std::string(90, 'x')),
            "'1\\x01" + std::string(78, 'x') + "...' is not a number");
  // Just inside the range, and below it.
  EXPECT_DOUBLE_EQ(*parseReal("1.7E+308"), 1.7e308);
  EXPECT_DOUBLE_EQ(*parseReal("-1.0E-300"), -1e-300);
  // A zero stays zero under an exponent that would overflow with other digits.
  EXPECT_EQ(*parseReal("0.0E+999"), 0.0);
}

// A word of a line ends at a blank: what runs on is no number, and the
// next word is read after it.
TEST(ParseReal, NextRealTakesOneWordOfALine) {
  std::string_view rest = "  2.7613E-05 0.0474\t-1.0000-100   1.5x 3", word;
  EXPECT_EQ(nextReal(rest, word), 2.7613e-05);
  EXPECT_EQ(nextReal(rest, word), 0.0474);
  EXPECT_EQ(nextReal(rest, word), -1e-100);
  EXPECT_FALSE(nextReal(rest, word));
  EXPECT_EQ(word, "1.5x");
  EXPECT_EQ(nextReal(rest, word), 3.0);
  EXPECT_FALSE(nextReal(rest, word));
  EXPECT_EQ(word, "");
}

TEST(ParseInteger, TakesWholeNumbersOnly) {
  EXPECT_EQ(parseInteger("1000000"), 1000000);
  EXPECT_EQ(parseInteger("-12"), -12);
  EXPECT_FALSE(parseInteger("1.0"));
  EXPECT_FALSE(parseInteger("*********"));
  EXPECT_FALSE(parseInteger(""));
}

} // namespace
} // namespace mcnp
