#pragma once

#include <charconv>
#include <string>

namespace deck {

// A value as diagnostics and the run record quote it: the shortest plain
// decimal text that reads back as the same single-precision value, without
// an exponent and whatever the locale (-100, 0.0004, 1000000).
inline std::string decimalText(float value) {
  char text[64];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, end.ptr);
}

} // namespace deck
