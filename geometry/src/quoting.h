#pragma once

// A token of a deck as a message quotes it: between single quotes, at most
// 80 characters of it ("..." after them), bytes outside printable ASCII and
// the backslash written \xNN, so that a message stays one readable line
// whatever the deck holds.

#include <cstdio>
#include <string>
#include <string_view>

namespace geometry {

inline std::string quoted(std::string_view text) {
  constexpr std::size_t kShown = 80;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kShown)
    out += "...";
  return out + "'";
}

} // namespace geometry
