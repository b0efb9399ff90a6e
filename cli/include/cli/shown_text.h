#pragma once

// Text from outside (a deck's token, a line of a run list, an argument) as a
// diagnostic quotes it, so that every message stays one short, readable
// line whatever the input holds.

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// How many characters of a text a diagnostic quotes.
constexpr std::size_t kShownLength = 80;

// The first `limit` characters of `text`, "..." after them when it is
// longer, and every byte outside printable ASCII (and the backslash)
// written as \xNN.
std::string shownText(std::string_view text, std::size_t limit = kShownLength);

// A line whose end matters as much as its start (a shell's "...: not
// found"): its first and last characters, `limit` in all, joined by "..."
// when it is longer; escaped as shownText.
std::string shownEnds(std::string_view text, std::size_t limit = kShownLength);

// shownText between single quotes: 'text'.
std::string quoted(std::string_view text, std::size_t limit = kShownLength);

} // namespace cli
