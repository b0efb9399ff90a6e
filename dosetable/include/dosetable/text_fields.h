#pragma once

// Small pieces for reading the fields of text lines without copying them.

#include <optional>
#include <string_view>

namespace dosetable {

std::string_view trimmed(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);

// Removes and returns the next blank-separated word of `text` ("" at the end).
std::string_view nextWord(std::string_view& text);

// A real number as Fortran writes it: 4.44873E-05, 0.0002, -1.5, and the
// exponent without its letter when it has three digits (1.23456-100).
std::optional<double> parseReal(std::string_view word);

// Removes the next word of `text` into `word` and reads it as parseReal does.
std::optional<double> nextReal(std::string_view& text, std::string_view& word);

// A whole number, optionally signed.
std::optional<long long> parseInteger(std::string_view word);

} // namespace dosetable
