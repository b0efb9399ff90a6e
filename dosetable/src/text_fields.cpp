#include "dosetable/text_fields.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace dosetable {

namespace {
// Blanks, tabs, carriage returns and other control characters part words.
bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}
} // namespace

std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin]))
    ++begin;
  while (end > begin && isBlank(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string_view nextWord(std::string_view& text) {
  std::size_t begin = 0;
  while (begin < text.size() && isBlank(text[begin]))
    ++begin;
  std::size_t end = begin;
  while (end < text.size() && !isBlank(text[end]))
    ++end;
  const std::string_view word = text.substr(begin, end - begin);
  text.remove_prefix(end);
  return word;
}

namespace {

// Reads decimal digits, a decimal point and an exponent from p on, as far as
// they go, when the value is exact in one step (Clinger's fast path: at
// most 15 digits, a power of ten up to 22); nothing otherwise, and the slow
// path rounds it. p is left after what was read.
struct FastReal {
  std::optional<double> value;
  const char* end; // after what was read
};

FastReal fastReal(const char* p, const char* const end) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+'))
    ++p;
  std::uint64_t mantissa = 0;
  const char* const whole = p;
  for (; p != end && digit(*p) < 10; ++p)
    mantissa = mantissa * 10 + digit(*p);
  long digits = p - whole, fraction = 0;
  if (p != end && *p == '.') {
    const char* const decimals = ++p;
    for (; p != end && digit(*p) < 10; ++p)
      mantissa = mantissa * 10 + digit(*p);
    fraction = p - decimals;
    digits += fraction;
  }
  if (digits == 0 || digits > 15)
    return {std::nullopt, p};
  long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E' || *p == '-' || *p == '+')) {
    if (*p == 'e' || *p == 'E')
      ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
      ++p;
    const char* const exponentDigits = p;
    for (; p != end && digit(*p) < 10; ++p)
      exponent = exponent * 10 + digit(*p);
    if (p == exponentDigits || p - exponentDigits > 3)
      return {std::nullopt, p};
    exponent = down ? -exponent : exponent;
  }
  const long power = exponent - fraction;
  if (power < -22 || power > 22)
    return {std::nullopt, p};
  const double value = power < 0 ? static_cast<double>(mantissa) / kPowers[-power]
                                 : static_cast<double>(mantissa) * kPowers[power];
  return {negative ? -value : value, p};
}

// Any other real number: rounded by the standard library.
std::optional<double> slowReal(std::string_view word) {
  if (!word.empty() && word.front() == '+')
    word.remove_prefix(1);
  if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word.front())) ||
                        word.front() == '-' || word.front() == '.'))
    return std::nullopt; // no "inf" or "nan"
  double value = 0;
  const char* end = word.data() + word.size();
  auto [rest, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() && error != std::errc::result_out_of_range)
    return std::nullopt;
  if (error == std::errc::result_out_of_range)
    value = 0; // an underflowing value is zero for a tally
  if (rest == end)
    return value;
  // Fortran's E format drops the letter of a three-digit exponent.
  if (*rest != '-' && *rest != '+')
    return std::nullopt;
  int exponent = 0;
  const char* digits = rest + 1;
  auto [expEnd, expError] = std::from_chars(digits, end, exponent);
  if (expError != std::errc() || expEnd != end || digits == end)
    return std::nullopt;
  std::string_view mantissa(word.data(), static_cast<std::size_t>(rest - word.data()));
  if (mantissa.find_first_of("eEdD") != std::string_view::npos)
    return std::nullopt;
  // Rebuilt with the letter so the value is rounded once, as written.
  char buffer[64];
  if (word.size() + 1 >= sizeof buffer)
    return std::nullopt;
  std::size_t n = mantissa.size();
  mantissa.copy(buffer, n);
  buffer[n++] = 'e';
  for (const char* p = rest; p != end; ++p)
    buffer[n++] = *p == '+' ? '0' : *p;
  auto [fullEnd, fullError] = std::from_chars(buffer, buffer + n, value);
  if (fullError == std::errc::result_out_of_range)
    return 0.0;
  if (fullError != std::errc() || fullEnd != buffer + n)
    return std::nullopt;
  return value;
}

} // namespace

std::optional<double> parseReal(std::string_view word) {
  const char* const end = word.data() + word.size();
  if (const FastReal fast = fastReal(word.data(), end); fast.value && fast.end == end)
    return fast.value;
  return slowReal(word);
}

std::optional<double> nextReal(std::string_view& text, std::string_view& word) {
  const char* const end = text.data() + text.size();
  const char* begin = text.data();
  while (begin != end && isBlank(*begin))
    ++begin;
  const FastReal fast = fastReal(begin, end);
  std::optional<double> value = fast.value;
  const char* p = fast.end;
  if (!value || (p != end && !isBlank(*p))) {
    while (p != end && !isBlank(*p))
      ++p;
    value = slowReal(std::string_view(begin, static_cast<std::size_t>(p - begin)));
  }
  word = std::string_view(begin, static_cast<std::size_t>(p - begin));
  text.remove_prefix(static_cast<std::size_t>(p - text.data()));
  return value;
}

std::optional<long long> parseInteger(std::string_view word) {
  if (!word.empty() && word.front() == '+')
    word.remove_prefix(1);
  long long value = 0;
  const char* end = word.data() + word.size();
  auto [rest, error] = std::from_chars(word.data(), end, value);
  if (word.empty() || error != std::errc() || rest != end)
    return std::nullopt;
  return value;
}

} // namespace dosetable
