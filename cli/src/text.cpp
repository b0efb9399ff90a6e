/*
 * Splits, trims, compares and joins text for the programs. The functions that return a view point
 * into the caller's characters, which must outlive it; the others build new strings.
 */
#include "cli/text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace cli {

bool isBlankLine(std::string_view text) {
  for (char c : text)
    if (!isBlank(c))
      return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  // Runs of spaces (the indent of most lines of a printed table) eight at a
  // time: the bytes of a word that are spaces become zero.
  while (end - begin >= 8) {
    std::uint64_t word;
    // Copying the bytes avoids an unaligned read, as the text may start at any address.
    std::memcpy(&word, text.data() + begin, sizeof word);
    word ^= 0x2020202020202020u;
    if (word != 0) {
      // On a little-endian machine the lowest set bit lies in the first byte that is no space:
      // after three spaces it is bit 24 to 31, and division by 8 gives 3. Elsewhere the loop below
      // finds it.
      if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__)
        begin += static_cast<std::size_t>(__builtin_ctzll(word) / 8);
      break;
    }
    begin += 8;
  }
  // Takes the other blanks, such as tabs, and the last bytes too few for a word.
  while (begin < end && isBlank(text[begin]))
    ++begin;
  while (end > begin && isBlank(text[end - 1]))
    --end;
  return text.substr(begin, end - begin);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  // The size is compared first, as the subtraction would wrap round for a longer suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string_view nextWord(std::string_view& text) {
  std::size_t begin = 0;
  while (begin < text.size() && isBlank(text[begin]))
    ++begin;
  std::size_t end = begin;
  while (end < text.size() && !isBlank(text[end]))
    ++end;
  const std::string_view word = text.substr(begin, end - begin);
  // The blank after the word stays in the text; the next call skips it.
  text.remove_prefix(end);
  return word;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string formatted(const char* format, double value) {
  char text[64];
  const int length = std::snprintf(text, sizeof text, format, value);
  if (length < 0)
    return "";
  // The length leaves out the closing null, so at most 63 characters fit.
  if (static_cast<std::size_t>(length) < sizeof text)
    return std::string(text, static_cast<std::size_t>(length));
  // A long one ("%f" of 1e300): written again into room of its length.
  std::string out(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      out += separator;
    out += parts[i];
  }
  return out;
}

} // namespace cli
