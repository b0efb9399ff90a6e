#include "workdir/file_error.h"

#include <cstdio>
#include <cstring>

namespace workdir {

std::string quoted(std::string_view text) {
  constexpr std::size_t kLongest = 80;
  std::string shown = "'";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  if (text.size() > kLongest)
    shown += "...";
  return shown + "'";
}

std::string systemReason(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r returns its text, which need not be in the buffer.
  return strerror_r(errorNumber, buffer, sizeof buffer);
}

} // namespace workdir
