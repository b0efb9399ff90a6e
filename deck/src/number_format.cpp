#include "deck/number_format.h"

#include <charconv>
#include <system_error>

// Every number goes through std::to_chars and std::from_chars, which ignore
// the C locale: a program that sets a German locale still writes 0.661.

namespace deck {
namespace {

std::string rightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) {
    return std::string(width, '*');
  }
  return std::string(width - text.size(), ' ') + text;
}

} // namespace

std::string fixedField(double value, int width, int decimals) {
  char buffer[512];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) { // hundreds of digits: far too wide for any field
    return std::string(width, '*');
  }
  std::string text(buffer, end);
  if (static_cast<int>(text.size()) > width) {
    // "0.5" -> ".5", "-0.5" -> "-.5"
    const std::size_t zero = text[0] == '-' ? 1 : 0;
    if (text.compare(zero, 2, "0.") == 0) {
      text.erase(zero, 1);
    }
  }
  return rightAligned(text, width);
}

std::string integerField(long long value, int width) {
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return rightAligned(std::string(buffer, end), width);
}

std::string scientificText(double value, int decimals) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals)
          .ptr;
  std::string text(buffer, end);
  const std::size_t exponent = text.find('e');
  if (exponent != std::string::npos) {
    text[exponent] = 'E';
  }
  return text;
}

std::string shortestReal(float value) {
  // The fewest significant digits (as %g writes them) that read back as
  // the same value.
  char buffer[64];
  char* end = buffer;
  for (int digits = 1; digits <= 9; ++digits) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits)
              .ptr;
    float back = 0;
    std::from_chars(buffer, end, back);
    if (back == value) {
      break;
    }
  }
  return std::string(buffer, end);
}

} // namespace deck
