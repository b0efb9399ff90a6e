#include "mcnp/text_fields.h"

#include <gtest/gtest.h>
#include <string>

namespace mcnp {
namespace {

TEST(ParseReal, ReadsTheFormsFortranWrites) {
  struct Case {
    const char* text;
    double value;
  };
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

TEST(ParseReal, RefusesWhatIsNoNumber) {
  for (const char* text : {"",        "abc",      "1.5x",     "1.5E",      "1.5-",      "1.0E-05-3",
                           "*******", "--1",      "1.5 ",     "nan",       "-nan",      "+NaN",
                           "inf",     "-inf",     "+Inf",     "INFINITY",  "-Infinity", "1.0E+400",
                           "1+400",   "-1.0+400", "9.9E+308", "1e99999999"})
    EXPECT_FALSE(parseReal(text)) << "'" << text << "'";
}

TEST(ParseReal, SaysWhyAWordIsNoNumber) {
  EXPECT_EQ(realProblem("-nan"), "'-nan' is not a number (nan)");
  EXPECT_EQ(realProblem("-INF"), "'-INF' is infinite");
  EXPECT_EQ(realProblem("1+400"), "'1+400' is beyond the range of a double");
  EXPECT_EQ(realProblem("1.0O-06"), "'1.0O-06' is not a number");
  EXPECT_EQ(realProblem(std::string("1\x01") + std::string(90, 'x')),
            "'1\\x01" + std::string(78, 'x') + "...' is not a number");
  // Just inside the range, and below it.
  EXPECT_DOUBLE_EQ(*parseReal("1.7E+308"), 1.7e308);
  EXPECT_DOUBLE_EQ(*parseReal("-1.0E-300"), -1e-300);
  EXPECT_EQ(*parseReal("0.0E+999"), 0.0);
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
