/*
 * Turns a run list or a command-line argument into deck numbers. Both ways pass their text through
 * deckNumber, which holds the limits 1 to 9999 and refuses signs. A bad line in a run list is
 * collected as a problem and reading goes on, while a bad argument throws.
 */
#include "dosetable/run_selection.h"

#include "dosetable/file_error.h"
#include "dosetable/text_fields.h"

#include "cli/shown_text.h"

#include <fstream>
#include <stdexcept>

namespace dosetable {

namespace {

constexpr long long kLastDeck = 9999;

std::optional<int> deckNumber(std::string_view text) {
  auto number = parseInteger(text);
  if (!number || *number < 1 || *number > kLastDeck || text.front() == '+' || text.front() == '-')
    return std::nullopt;
  return static_cast<int>(*number);
}

} // namespace

RunList decksOfRunList(const std::string& path) {
  std::ifstream in(path);
  if (!in)
    throw FileError(path, 0, "cannot be opened (no run in this directory? name the decks)");
  RunList list;
  long lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::string_view name = trimmed(line);
    if (name.empty())
      continue;
    const std::size_t dot = name.find('.');
    const auto number = deckNumber(name.substr(0, dot));
    // For "12.sh" the part before the dot gives 12. A name without a dot may still parse, since
    // substr then takes it whole, so npos is refused separately.
    if (!number || dot == std::string_view::npos)
      list.problems.push_back(
          FileError(path, lineNumber, cli::quoted(name) + " names no deck run script")
              .what());
    else
      list.decks.push_back(*number);
  }
  if (in.bad())
    throw FileError(path, lineNumber, "read failed");
  return list;
}

std::vector<int> decksOfArgument(const std::string& text) {
  // "7" has no dash and gives 7 alone, "5-9" gives 5 to 9 with both ends, and "9-5" throws.
  const std::size_t dash = text.find('-');
  const auto first = deckNumber(std::string_view(text).substr(0, dash));
  const auto last =
      dash == std::string::npos ? first : deckNumber(std::string_view(text).substr(dash + 1));
  if (!first || !last || *last < *first)
    throw std::invalid_argument(cli::quoted(text) + " is no deck number (1 to 9999) or range (5-9)");
  std::vector<int> decks;
  for (int deck = *first; deck <= *last; ++deck)
    decks.push_back(deck);
  return decks;
}

} // namespace dosetable
