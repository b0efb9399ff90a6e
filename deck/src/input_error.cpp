#include "deck/input_error.h"

namespace deck {

std::string shownValue(std::string_view value) {
  constexpr std::size_t kShownLength = 40;
  constexpr const char* kHex = "0123456789abcdef";
  std::string shown;
  for (const char c : value.substr(0, kShownLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e || byte == '\\') {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    } else {
      shown += c;
    }
  }
  if (value.size() > kShownLength) {
    shown += "...";
  }
  return shown;
}

} // namespace deck
