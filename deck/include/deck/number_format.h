#pragma once

// Number fields of the decks.

#include <string>

namespace deck {

// A w.d field: the value rounded to d decimals, right-aligned in exactly w
// characters. The zero before the decimal point is left out when the field is
// otherwise too narrow (-0.00129 in 7.5 gives "-.00129"); a value that still
// does not fit gives w asterisks.
std::string fixedField(double value, int width, int decimals);

// An integer right-aligned in `width` characters, w asterisks when it does
// not fit.
std::string integerField(long long value, int width);

// The value in scientific notation with `decimals` digits after the point
// and an upper-case exponent of at least two digits, as C's "%.4E" writes it
// for 4 (0.6311 gives "6.3110E-01").
std::string scientificText(double value, int decimals);

// The shortest decimal text that reads back as the same single-precision
// value (1 gives "1", 2.5 gives "2.5").
std::string shortestReal(float value);

} // namespace deck
