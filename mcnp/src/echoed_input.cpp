#include "mcnp/echoed_input.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "mcnp/text_fields.h"

#include <functional>

namespace mcnp {

namespace {

// The hash of the lines so far and one more line: the standard library's
// hash of the line (eight bytes a step), folded in FNV-1a's way, so that
// every line and their order count. Enough to tell decks apart within a
// run of the programs, not a guard against forgery; never stored.
std::uint64_t withLine(std::uint64_t hash, std::uint64_t line) {
  if (hash == 0)
    hash = 14695981039346656037ull;
  return (hash ^ line) * 1099511628211ull;
}

// Whether a card's first word is `name` (lower case) in any case.
bool isCardName(std::string_view word, std::string_view name) {
  if (word.size() != name.size())
    return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((word[i] | 0x20) != name[i])
      return false;
  return true;
}

// The value after "key=" in the card's words ("hist=33335"), "" when absent.
std::string_view keyValue(std::string_view words, std::string_view key) {
  for (std::string_view word = cli::nextWord(words); !word.empty(); word = cli::nextWord(words)) {
    const std::string lowered = cli::lower(word);
    if (lowered.size() > key.size() && lowered.compare(0, key.size(), key) == 0 &&
        lowered[key.size()] == '=')
      return word.substr(key.size() + 1);
  }
  return "";
}

} // namespace

void addInputLine(EchoedInput& input, std::string_view line) {
  while (!line.empty() && cli::isBlank(line.back()))
    line.remove_suffix(1);
  if (cli::isBlankLine(line))
    return;
  ++input.lines;
  const std::uint64_t lineHash = std::hash<std::string_view>()(line);
  input.whole = withLine(input.whole, lineHash);
  // A card begins in the first five columns; a continuation or a comment
  // line is part of the deck's text.
  const std::size_t first = line.find_first_not_of(' ');
  std::string_view rest = line;
  const std::string_view name = first < 5 ? cli::nextWord(rest) : "";
  if (isCardName(name, "rand")) {
    // A seed is a whole number; anything else is kept as a diagnostic
    // quotes it.
    if (const std::string_view seed = keyValue(rest, "seed"); !seed.empty())
      input.seed = seed.size() <= 40 && seed.find_first_not_of("0123456789") == std::string::npos
                       ? std::string(seed)
                       : cli::quoted(seed, 40);
    if (const auto first = parseInteger(keyValue(rest, "hist")))
      input.firstHistory = *first;
    return;
  }
  if (isCardName(name, "nps")) {
    if (const auto count = parseInteger(cli::nextWord(rest)))
      input.histories = *count;
    return;
  }
  input.deck = withLine(input.deck, lineHash);
}

EchoedInput inputOfDeck(std::string_view deck) {
  EchoedInput input;
  bool title = true;
  while (!deck.empty()) {
    const std::size_t end = deck.find('\n');
    std::string_view line = deck.substr(0, end);
    if (!title)
      addInputLine(input, line);
    title = false;
    if (end == std::string_view::npos)
      break;
    deck.remove_prefix(end + 1);
  }
  return input;
}

} // namespace mcnp
