#include "deck/number_format.h"

#include <cstdio>
#include <cstdlib>

namespace deck {

std::string fixedField(double value, int width, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (static_cast<int>(text.size()) > width) {
    // "0.5" -> ".5", "-0.5" -> "-.5"
    const std::size_t zero = text[0] == '-' ? 1 : 0;
    if (text.compare(zero, 2, "0.") == 0) {
      text.erase(zero, 1);
    }
  }
  if (static_cast<int>(text.size()) > width) {
    return std::string(width, '*');
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string integerField(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) > width) {
    return std::string(width, '*');
  }
  return std::string(width - text.size(), ' ') + text;
}

std::string numberText(int deckNumber) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", deckNumber);
  return buffer;
}

std::string shortestReal(float value) {
  char buffer[64];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtof(buffer, nullptr) == value) {
      break;
    }
  }
  return buffer;
}

} // namespace deck
