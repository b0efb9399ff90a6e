#include "mcnp/text_fields.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace mcnp {

namespace {

// A number read on the fast path and the end of what was read; no end when
// the path takes no number there.
struct FastReal {
  double value;
  const char* end;
};
constexpr FastReal kNoFastReal = {0, nullptr};

// The powers of ten a double holds exactly, and those of a run of digits.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t kDigitScale[] = {1,      10,      100,      1000,     10000,
                                         100000, 1000000, 10000000, 100000000};

// A mantissa below 2^53 times ten to a power within 22 either way, rounded
// once: exact as written (Clinger's fast path).
double exactValue(std::uint64_t mantissa, long power, bool negative) {
  const double value = power < 0 ? static_cast<double>(mantissa) / kExactPowers[-power]
                                 : static_cast<double>(mantissa) * kExactPowers[power];
  return negative ? -value : value;
}

unsigned digitValue(char c) {
  return static_cast<unsigned>(c - '0');
}

// Eight bytes of the text from p on, the first in the lowest byte; zeros
// past its end.
std::uint64_t wordAt(const char* p, const char* const end) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
                "the digits of a word are read low first");
  std::uint64_t word = 0;
  if (end - p >= 8) {
    std::memcpy(&word, p, sizeof word);
    return word;
  }
  for (int shift = 0; p != end; ++p, shift += 8)
    word |= std::uint64_t{static_cast<unsigned char>(*p)} << shift;
  return word;
}

// How many of the bytes of a word less '0' (from the lowest) are digits:
// a byte is one when below ten, which one addition tells for all eight
// bytes (no borrow or carry crosses a digit's byte, so the count is exact).
int leadingDigits(std::uint64_t values) {
  const std::uint64_t notDigits = (values | (values + 0x7676767676767676u)) & 0x8080808080808080u;
  return notDigits == 0 ? 8 : __builtin_ctzll(notDigits) / 8;
}

// The number the first `run` (1 to 8) digits of a word less '0' make.
std::uint64_t digitsValue(std::uint64_t values, int run) {
  values <<= 8 * (8 - run);             // the digits in the high bytes, zeros before them
  values = values * 10 + (values >> 8); // pairs of digits
  return (((values & 0x000000FF000000FFu) * 0x000F424000000064u) +
          (((values >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
         32;
}

// MCNP's own form of a result, [-]d.dddd or [-]d.ddddE-dd with one to seven
// decimals (2.7613E-05, 0.0474), read in a few steps: the decimals are one
// word, and a value of at most eight digits and a power of ten up to 22 is
// exact in one division or product. Nothing for any other form, which the
// general reader takes.
FastReal mcnpForm(const char* p, const char* const end) {
  const bool negative = p != end && *p == '-';
  p += negative ? 1 : 0;
  if (end - p < 3 || digitValue(p[0]) > 9 || p[1] != '.')
    return kNoFastReal;
  const std::uint64_t values = wordAt(p + 2, end) - 0x3030303030303030u;
  const int decimals = leadingDigits(values);
  if (decimals == 0 || decimals == 8)
    return kNoFastReal;
  const std::uint64_t mantissa =
      digitValue(p[0]) * kDigitScale[decimals] + digitsValue(values, decimals);
  p += 2 + decimals;
  long power = -decimals;
  if (p != end && (*p == 'E' || *p == 'e')) {
    if (end - p < 4 || (p[1] != '-' && p[1] != '+') || digitValue(p[2]) > 9 ||
        digitValue(p[3]) > 9 || (end - p > 4 && digitValue(p[4]) <= 9))
      return kNoFastReal;
    const long exponent = static_cast<long>(digitValue(p[2]) * 10 + digitValue(p[3]));
    power += p[1] == '-' ? -exponent : exponent;
    p += 4;
    if (power < -22 || power > 22)
      return kNoFastReal;
  }
  return {exactValue(mantissa, power, negative), p};
}

// Reads decimal digits, a decimal point and an exponent from p on, as far as
// they go, when the value is exact in one step (Clinger's fast path: at
// most 15 digits, a power of ten up to 22); nothing otherwise, and the slow
// path rounds it. The digits are read a word at a time.
FastReal exactReal(const char* p, const char* const end) {
  const bool negative = p != end && *p == '-';
  if (p != end && (*p == '-' || *p == '+'))
    ++p;
  // The digits before and after the point, eight at a time.
  std::uint64_t mantissa = 0;
  long digits = 0, fraction = 0;
  for (bool point = false;;) {
    const std::uint64_t values = wordAt(p, end) - 0x3030303030303030u;
    const int run = leadingDigits(values);
    digits += run;
    if (digits > 15)
      return kNoFastReal;
    if (run > 0)
      mantissa = mantissa * kDigitScale[run] + digitsValue(values, run);
    fraction += point ? run : 0;
    p += run;
    if (run == 8)
      continue;
    if (point || p == end || *p != '.')
      break;
    point = true;
    ++p;
  }
  if (digits == 0)
    return kNoFastReal;
  long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E' || *p == '-' || *p == '+')) {
    if (*p == 'e' || *p == 'E')
      ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
      ++p;
    const char* const exponentDigits = p;
    // Four digits at most are read: more are no exponent of this path.
    for (; p != end && digitValue(*p) < 10 && p - exponentDigits < 4; ++p)
      exponent = exponent * 10 + digitValue(*p);
    if (p == exponentDigits || p - exponentDigits > 3)
      return kNoFastReal;
    exponent = down ? -exponent : exponent;
  }
  const long power = exponent - fraction;
  if (power < -22 || power > 22)
    return kNoFastReal;
  return {exactValue(mantissa, power, negative), p};
}

// MCNP's own form first, then any other exact one.
inline FastReal fastReal(const char* p, const char* const end) {
  const FastReal fixed = mcnpForm(p, end);
  return fixed.end ? fixed : exactReal(p, end);
}

// The decimal exponent of the first significant digit of a mantissa and
// exponent as written ("0.0012" and -3 give -6), for telling an overflow
// from an underflow; nothing for a zero mantissa.
std::optional<long> leadingExponent(std::string_view mantissa, long exponent) {
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  for (std::size_t k = 0; k < mantissa.size(); ++k) {
    if (mantissa[k] < '1' || mantissa[k] > '9')
      continue;
    const long power = k < point ? static_cast<long>(point - k) - 1 : -static_cast<long>(k - point);
    return exponent + power;
  }
  return std::nullopt;
}

// Any other real number, rounded once by the standard library from the
// mantissa and exponent as written (Fortran's three-digit exponent without
// its letter given one). Nothing for "nan" or "inf" in any form, or for a
// value beyond the range of a double; a value below its smallest is zero.
std::optional<double> slowReal(std::string_view word, bool* overflow = nullptr) {
  if (word.empty() || word.size() > 60)
    return std::nullopt;
  std::size_t i = 0;
  if (word[i] == '+' || word[i] == '-')
    ++i;
  const std::size_t digits = i;
  while (i < word.size() && ((word[i] >= '0' && word[i] <= '9') || word[i] == '.'))
    ++i;
  std::string_view mantissa = word.substr(digits, i - digits);
  if (mantissa.empty() || mantissa.find_first_of("0123456789") == std::string_view::npos ||
      mantissa.find('.') != mantissa.rfind('.'))
    return std::nullopt; // "nan", "inf", "-inf", "." and the like
  long exponent = 0;
  if (i < word.size()) {
    if (word[i] == 'e' || word[i] == 'E' || word[i] == 'd' || word[i] == 'D')
      ++i;
    bool down = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
      down = word[i++] == '-';
    const std::size_t first = i;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9' && i - first < 6)
      exponent = exponent * 10 + (word[i++] - '0');
    if (i == first || i != word.size())
      return std::nullopt;
    exponent = down ? -exponent : exponent;
  }
  const auto leading = leadingExponent(mantissa, exponent);
  if (!leading)
    return 0.0;
  if (*leading > 308) {
    if (overflow)
      *overflow = true;
    return std::nullopt; // beyond the largest double
  }
  if (*leading < -330)
    return word[0] == '-' ? -0.0 : 0.0; // below the smallest double
  char buffer[96];
  std::size_t n = 0;
  for (std::size_t k = 0; k < digits + mantissa.size(); ++k)
    buffer[n++] = word[k];
  n += static_cast<std::size_t>(std::snprintf(buffer + n, sizeof buffer - n, "e%ld", exponent));
  double value = 0;
  const auto [end, error] =
      std::from_chars(buffer[0] == '+' ? buffer + 1 : buffer, buffer + n, value);
  if (end != buffer + n)
    return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    if (*leading < 0)
      return word[0] == '-' ? -0.0 : 0.0;
    if (overflow)
      *overflow = true;
    return std::nullopt;
  }
  if (error != std::errc() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

} // namespace

std::optional<double> parseReal(std::string_view word) {
  const char* const end = word.data() + word.size();
  if (const FastReal fast = fastReal(word.data(), end); fast.end != nullptr && fast.end == end)
    return fast.value;
  return slowReal(word);
}

std::optional<double> nextReal(std::string_view& text, std::string_view& word) {
  const char* const end = text.data() + text.size();
  const char* begin = text.data();
  while (begin != end && cli::isBlank(*begin))
    ++begin;
  const FastReal fast = fastReal(begin, end);
  const char* p = fast.end;
  std::optional<double> value;
  if (p != nullptr && (p == end || cli::isBlank(*p))) {
    value = fast.value;
  } else {
    // The fast path reads no blank: the word runs to the next one.
    for (p = begin; p != end && !cli::isBlank(*p);)
      ++p;
    value = slowReal(std::string_view(begin, static_cast<std::size_t>(p - begin)));
  }
  word = std::string_view(begin, static_cast<std::size_t>(p - begin));
  text.remove_prefix(static_cast<std::size_t>(p - text.data()));
  return value;
}

std::string realProblem(std::string_view word) {
  const std::string lowered = cli::lower(word.substr(0, 12));
  const std::size_t sign = !lowered.empty() && (lowered[0] == '+' || lowered[0] == '-') ? 1 : 0;
  if (lowered.compare(sign, 3, "nan") == 0)
    return cli::quoted(word) + " is not a number (nan)";
  if (lowered.compare(sign, 3, "inf") == 0)
    return cli::quoted(word) + " is infinite";
  bool overflow = false;
  if (!slowReal(word, &overflow) && overflow)
    return cli::quoted(word) + " is beyond the range of a double";
  return cli::quoted(word) + " is not a number";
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

} // namespace mcnp
