/*
 * Turns deck numbers into file names and reads them back from names and command line arguments.
 * The names are built on numberText, and the readers go through deckNumberOf, which holds the one
 * check of digits and range. A text that is no deck gives an empty optional, except in
 * deckNumbersOf, which throws.
 */
#include "workdir/deck_numbers.h"

#include "cli/shown_text.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace workdir {

std::string numberText(int deck) {
  // As %04d, without the C library's locale: at least four characters,
  // zeros after any sign.
  char buffer[16];
  // Widened before the sign is dropped, since the lowest int has no positive int to match it.
  const long long magnitude = deck < 0 ? -static_cast<long long>(deck) : deck;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  std::string digits(buffer, end);
  // The sign takes one of the four places: -5 is padded to "005" and becomes "-005".
  const std::size_t width = deck < 0 ? 3 : 4;
  if (digits.size() < width)
    digits.insert(0, width - digits.size(), '0');
  return deck < 0 ? "-" + digits : digits;
}

std::string deckName(int deck) {
  return numberText(deck) + ".i";
}

std::string scriptName(int deck) {
  return numberText(deck) + ".sh";
}

std::string batchScriptName(int deck) {
  return numberText(deck) + ".bat";
}

std::string stemName(int deck, int part) {
  // A part of 0 or less means the whole deck, so no part number is added.
  return part > 0 ? numberText(deck) + "." + std::to_string(part) : numberText(deck);
}

std::string outputName(int deck, int part) {
  return stemName(deck, part) + ".o";
}

std::string mctalName(int deck, int part) {
  return stemName(deck, part) + ".mctal";
}

std::vector<std::string> mctalNames(int deck) {
  return {mctalName(deck), numberText(deck) + ".m"};
}

std::optional<int> deckOfDeckName(std::string_view name) {
  if (name.size() != 6 || name.substr(4) != ".i")
    return std::nullopt;
  return deckNumberOf(name.substr(0, 4));
}

std::optional<int> deckNumberOf(std::string_view text) {
  // Four digits at most keep the sum below at 9999 or less, so it cannot overflow.
  if (text.empty() || text.size() > 4 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int number = 0;
  for (char c : text)
    number = number * 10 + (c - '0');
  if (number < kFirstDeckNumber || number > kLastDeckNumber)
    return std::nullopt;
  return number;
}

std::optional<int> deckOfScriptName(std::string_view name) {
  // substr(4) throws on a name shorter than four characters, hence the length test before it.
  const std::string_view suffix = name.size() > 4 ? name.substr(4) : std::string_view();
  if (suffix != ".sh" && suffix != ".bat")
    return std::nullopt;
  return deckNumberOf(name.substr(0, 4));
}

std::vector<int> deckNumbersOf(const std::vector<std::string>& arguments) {
  std::vector<int> numbers;
  std::vector<bool> taken(kLastDeckNumber + 1, false);
  for (const std::string& argument : arguments) {
    const std::string_view text = argument;
    const std::size_t dash = text.find('-');
    // Without a dash this is the whole argument. "-4" leaves an empty first number and "3-5-7"
    // leaves "5-7" as the last, and deckNumberOf refuses both.
    const auto first = deckNumberOf(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : deckNumberOf(text.substr(dash + 1));
    if (!first || !last || *last < *first)
      throw std::invalid_argument(cli::quoted(argument) +
                                  " is not a deck number or range of deck numbers (1 to " +
                                  std::to_string(kLastDeckNumber) + ", for example 12 or 12-40)");
    // Numbers keep the order given and repeats are dropped: "4-6" and then "5" give 4, 5, 6.
    for (int number = *first; number <= *last; ++number)
      if (!taken[static_cast<std::size_t>(number)]) {
        taken[static_cast<std::size_t>(number)] = true;
        numbers.push_back(number);
      }
  }
  return numbers;
}

} // namespace workdir
