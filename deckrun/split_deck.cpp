#include "split_deck.h"

#include "deck_selection.h"
#include "run_error.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace deckrun {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool isBlank(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

// The name of the card a data-block line begins ("nps", "rand", "f4:p"),
// lower case; empty for comment and continuation lines.
std::string cardNameOf(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos || first >= 5)
    return "";
  std::string name;
  for (std::size_t k = first; k < line.size() && !std::isspace(static_cast<unsigned char>(line[k]));
       ++k)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(line[k])));
  if (name == "c")
    return "";
  return name;
}

// The history count of an nps card's line: one whole positive number, a
// "$" comment allowed after it.
long long historiesOf(const std::string& line) {
  std::string rest = line.substr(line.find_first_not_of(' ') + 3);
  rest = rest.substr(0, rest.find('$'));
  const std::size_t first = rest.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return -1;
  const std::size_t last = rest.find_last_not_of(" \t\r");
  const std::string number = rest.substr(first, last - first + 1);
  if (number.size() > 12 || !std::all_of(number.begin(), number.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      }))
    return -1;
  return std::stoll(number);
}

} // namespace

std::vector<Deck> partsOf(const Deck& deck, int parts) {
  std::vector<Deck> all;
  for (int part = 1; part <= parts; ++part)
    all.push_back({deck.number, deck.script, part, parts});
  return all;
}

std::string unitName(const Deck& deck) {
  if (deck.part == 0)
    return deck.script;
  return deck.script + "#" + std::to_string(deck.part) + "/" + std::to_string(deck.parts);
}

std::optional<Deck> unitOfName(const std::string& name) {
  const std::size_t mark = name.find('#');
  auto deck = deckOfScriptName(name.substr(0, mark));
  if (!deck || mark == std::string::npos)
    return deck;
  const std::string part = name.substr(mark + 1);
  const std::size_t slash = part.find('/');
  const auto whole = [](const std::string& text) {
    return !text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
  };
  if (slash == std::string::npos || !whole(part.substr(0, slash)) || !whole(part.substr(slash + 1)))
    return std::nullopt;
  deck->part = std::stoi(part.substr(0, slash));
  deck->parts = std::stoi(part.substr(slash + 1));
  if (deck->parts < 2 || deck->parts > kMostParts || deck->part < 1 || deck->part > deck->parts)
    return std::nullopt;
  return deck;
}

HistoryShare historyShare(long long histories, int part, int parts) {
  const long long share = histories / parts, extra = histories % parts;
  const long long earlier = part - 1;
  return {1 + earlier * share + std::min(earlier, extra), share + (part <= extra ? 1 : 0)};
}

std::string partDeckText(const std::string& deck, int part, int parts, const std::string& shown) {
  const std::vector<std::string> lines = linesOf(deck);
  // Title, cell cards, blank line, surface cards, blank line, data cards.
  int blanks = 0;
  std::size_t npsLine = lines.size();
  for (std::size_t k = 1; k < lines.size() && blanks < 3; ++k) {
    if (isBlank(lines[k])) {
      ++blanks;
      continue;
    }
    if (blanks != 2)
      continue;
    const std::string name = cardNameOf(lines[k]);
    const std::string where = shown + ":" + std::to_string(k + 1);
    if (name == "rand")
      throw RunError(where, "--split gives each part its own rand card; the deck has one: refused");
    if (name == "nps") {
      if (npsLine != lines.size())
        throw RunError(where, "a second nps card: --split cannot share the histories out");
      npsLine = k;
    }
  }
  if (npsLine == lines.size())
    throw RunError(shown, "no nps card in the data block: --split cannot share the histories out");
  const long long histories = historiesOf(lines[npsLine]);
  const std::string where = shown + ":" + std::to_string(npsLine + 1);
  if (histories < 0)
    throw RunError(where, "the nps card holds no whole number of histories: --split refused");
  if (histories < parts)
    throw RunError(where, "nps " + std::to_string(histories) + " histories cannot go into " +
                              std::to_string(parts) + " parts");

  const auto [first, count] = historyShare(histories, part, parts);
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == npsLine) {
      text +=
          "rand gen=1 seed=" + std::string(kDefaultSeed) + " hist=" + std::to_string(first) + "\n";
      char card[32];
      std::snprintf(card, sizeof card, "nps %9lld", count);
      text += card;
    } else {
      text += lines[k];
    }
    if (k + 1 < lines.size() || (!deck.empty() && deck.back() == '\n'))
      text += "\n";
  }
  return text;
}

} // namespace deckrun
