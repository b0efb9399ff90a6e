#pragma once

// The small text rules every program shares: what a blank is, words and
// trimming, case, and numbers and lists written into text.

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A blank parts words: a space, tab, carriage return, line feed, form feed
// or vertical tab. Every other byte, control bytes among them, belongs to a
// word.
inline bool isBlank(char c) {
  // Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// True when the text holds nothing but blanks (or nothing).
bool isBlankLine(std::string_view text);

// The text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);

// Removes and returns the next blank-separated word of `text` ("" at the end).
std::string_view nextWord(std::string_view& text);

// The text with the ASCII letters in lower case; other bytes as they are.
std::string lower(std::string_view text);

// One number written by a printf format that takes one double ("%.4f",
// "%10.3E"), at any length.
std::string formatted(const char* format, double value);

// The parts with the separator between them: {"a", "b"}, ", " gives "a, b".
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

} // namespace cli
