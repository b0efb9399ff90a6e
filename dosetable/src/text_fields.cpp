#include "dosetable/text_fields.h"

#include <charconv>

namespace dosetable {

namespace {
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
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

std::optional<double> parseReal(std::string_view word) {
  if (!word.empty() && word.front() == '+')
    word.remove_prefix(1);
  if (word.empty())
    return std::nullopt;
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
  // Rebuild with the letter so the value is rounded once, as written.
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
