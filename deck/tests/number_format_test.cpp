/*
 * Checks number formatting against exact strings, blanks included, because the width of a field is
 * part of the result. The fixed-width cases run from one table through a single parameterized
 * test, while the integer, scientific and shortest forms have direct comparisons. A number too
 * wide for its field is expected as a full field of asterisks, not as a longer string.
 */
#include "deck/number_format.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
  double value;
  int width, decimals;
  const char* expected;
};

class FixedFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FixedFields, RoundAlignAndOverflow) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(deck::fixedField(c.value, c.width, c.decimals), c.expected)
      << c.value << " in " << c.width << "." << c.decimals;
}

// The zero before the point is given up when that makes the number fit: 0.5 in 3.2 needs four
// characters as "0.50" but three as ".50". With a sign, "-.50" is again four, so asterisks result.
// Likewise "-100.00000" takes ten characters and overflows a width of 9.
INSTANTIATE_TEST_SUITE_P(
    Deck, FixedFields,
    ::testing::Values(FieldCase{-0.00129, 7, 5, "-.00129"}, // leading zero dropped
                      FieldCase{-0.296, 5, 2, "-0.30"},     // rounded
                      FieldCase{-1.04, 5, 2, "-1.04"},
                      FieldCase{-100, 9, 5, "*********"}, // does not fit
                      FieldCase{100, 9, 5, "100.00000"},  // fits exactly
                      FieldCase{-100, 9, 3, " -100.000"},
                      FieldCase{-1.87f, 9, 5, " -1.87000"}, // single precision value
                      FieldCase{-0.5, 9, 5, " -0.50000"}, FieldCase{0, 9, 3, "    0.000"},
                      FieldCase{0.661f, 8, 3, "   0.661"}, FieldCase{123.4567f, 9, 3, "  123.457"},
                      FieldCase{-452, 12, 3, "    -452.000"}, FieldCase{10000, 8, 3, "********"},
                      FieldCase{1000, 8, 3, "1000.000"}, FieldCase{43090, 8, 2, "43090.00"},
                      FieldCase{45.7, 8, 2, "   45.70"}, FieldCase{0.5, 3, 2, ".50"},
                      FieldCase{-0.5, 3, 2, "***"}));

TEST(IntegerFields, AlignOrAsterisks) {
  EXPECT_EQ(deck::integerField(1000000, 9), "  1000000");
  EXPECT_EQ(deck::integerField(-100, 9), "     -100");
  // Ten digits do not fit into nine columns.
  EXPECT_EQ(deck::integerField(1000000000, 9), "*********");
}

TEST(ScientificText, AsPercentPoint4E) {
  EXPECT_EQ(deck::scientificText(0.63110249, 4), "6.3110E-01");
  EXPECT_EQ(deck::scientificText(5.45104e-6, 4), "5.4510E-06");
  EXPECT_EQ(deck::scientificText(0.999996, 4), "1.0000E+00"); // rounds into the next power
  EXPECT_EQ(deck::scientificText(123456, 4), "1.2346E+05");
  // The exponent has at least two digits and grows to three when needed, which makes this text one
  // character longer than the others.
  EXPECT_EQ(deck::scientificText(1e-120, 4), "1.0000E-120");
}

TEST(ShortestReal, ReadsBackAsTheSameFloat) {
  EXPECT_EQ(deck::shortestReal(1.0f), "1");
  EXPECT_EQ(deck::shortestReal(2.5f), "2.5");
  // Widened to double, 0.1f is about 0.10000000149, yet "0.1" is enough to read back the same
  // float.
  EXPECT_EQ(deck::shortestReal(0.1f), "0.1");
  EXPECT_EQ(deck::shortestReal(1.87f), "1.87");
  EXPECT_EQ(deck::shortestReal(-3.25f), "-3.25");
}

} // namespace
