/*
 * Both cutting functions cut first and escape afterwards, so a limit counts input bytes and the
 * result may be longer: 80 control bytes show as 320 characters.
 */
#include "cli/shown_text.h"

namespace cli {

namespace {

std::string escaped(std::string_view text) {
  constexpr const char* kHex = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a typed \x0a cannot be taken for an escaped line feed.
    if (byte < 0x20 || byte > 0x7e || byte == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  return shown;
}

} // namespace

std::string shownText(std::string_view text, std::size_t limit) {
  return escaped(text.substr(0, limit)) + (text.size() > limit ? "..." : "");
}

std::string shownEnds(std::string_view text, std::size_t limit) {
  if (text.size() <= limit)
    return escaped(text);
  // With an odd limit the start gets the extra byte: 5 keeps 3 and 2.
  const std::size_t tail = limit / 2;
  return escaped(text.substr(0, limit - tail)) + "..." + escaped(text.substr(text.size() - tail));
}

std::string quoted(std::string_view text, std::size_t limit) {
  return "'" + shownText(text, limit) + "'";
}

} // namespace cli
