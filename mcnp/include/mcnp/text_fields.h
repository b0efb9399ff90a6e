#pragma once

// The numbers of MCNP's printed results read from the words of a line
// without copying them (the words themselves: cli/text.h).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mcnp {

// A real number as Fortran writes it: 4.44873E-05, 0.0002, -1.5, and the
// exponent without its letter when it has three digits (1.23456-100).
// Nothing for "nan" and "inf" in any sign or case, and for a value beyond
// the range of a double (1.0E+400, 1+400); a value below the smallest double
// (1.0E-400) is zero.
std::optional<double> parseReal(std::string_view word);

// Why parseReal takes no number from the word: "'-nan' is not a number",
// "'1+400' is beyond the range of a double", "'x' is not a number". At most
// 40 characters of the word are quoted, control bytes escaped.
std::string realProblem(std::string_view word);

// Removes the next word of `text` into `word` and reads it as parseReal does.
std::optional<double> nextReal(std::string_view& text, std::string_view& word);

// A whole number, optionally signed.
std::optional<long long> parseInteger(std::string_view word);

} // namespace mcnp
