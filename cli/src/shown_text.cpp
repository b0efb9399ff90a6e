/*
 * Turns outside text into short printable ASCII; the limit counts bytes read, so an escaped byte
 * takes four characters of output but one of the limit.
 */
#include "cli/shown_text.h"

namespace cli {

std::string shownText(std::string_view text, std::size_t limit) {
  constexpr const char* kHex = "0123456789abcdef";
  std::string shown;
  for (const char c : text.substr(0, limit)) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so that a literal "\x41" can't pass for an escaped byte.
    if (byte < 0x20 || byte > 0x7e || byte == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  if (text.size() > limit)
    shown += "...";
  return shown;
}

std::string quoted(std::string_view text, std::size_t limit) {
  return "'" + shownText(text, limit) + "'";
}

} // namespace cli
