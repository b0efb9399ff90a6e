/*
 * Splits a deck's histories among parts, names each part for a task list, and writes the text that
 * each part runs. A whole deck and a part share the type Deck, told apart by the part number,
 * which the naming functions turn into text and back. The part's text is made by reading the
 * deck's cards, refusing a deck whose histories cannot be shared out, then copying the lines with
 * the nps card replaced. No state is kept between calls, so each part's text follows from the
 * arguments alone.
 */
#include "split_deck.h"

#include "deck_selection.h"
#include "run_error.h"

#include "geometry/data_cards.h"
#include "geometry/deck_cards.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace deckrun {

namespace {

// A newline at the very end starts no further empty line, so "a\nb\n" and "a\nb" both give two
// lines; partDeckText looks at the deck's last character to tell them apart.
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

// The deck's data cards by the deck's one reader; a deck it cannot read
// cannot be split either.
geometry::DataCards dataCardsOf(const std::string& deck, const std::string& shown,
                                geometry::DeckCards& cards) {
  try {
    cards = geometry::splitDeck(deck, shown);
    return geometry::readDataCards(cards, shown);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

} // namespace

std::vector<Deck> partsOf(const Deck& deck, int parts) {
  std::vector<Deck> all;
  for (int part = 1; part <= parts; ++part)
    all.push_back({deck.number, deck.script, part, parts});
  return all;
}

// Part 0 stands for the deck run whole, which is why partsOf counts from 1.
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
  // The limit of four digits is enough for kMostParts and keeps std::stoi below from overflowing;
  // empty text and signs fail too, so "#2/" and "#+2/3" name no unit.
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

std::string partDeckText(const std::string& deck, int part, int parts, const std::string& shown) {
  geometry::DeckCards split;
  const geometry::DataCards cards = dataCardsOf(deck, shown, split);
  if (cards.rand)
    throw RunError(shown + ":" + std::to_string(cards.rand->line),
                   "--split gives each part its own rand card; the deck has one: refused");
  if (!cards.nps)
    throw RunError(shown, "no nps card in the data block: --split cannot share the histories out");
  const geometry::Card* nps = nullptr;
  for (const geometry::Card& card : split.blocks[2])
    if (card.line == cards.nps->line)
      nps = &card;
  const std::string where = shown + ":" + std::to_string(cards.nps->line);
  if (nps->words.size() > 2)
    throw RunError(where, "the nps card holds no whole number of histories alone (a number "
                          "for the MCTAL file too): --split refused");
  const long long histories = cards.nps->histories;
  if (histories < parts)
    throw RunError(where, "nps " + std::to_string(histories) + " histories cannot go into " +
                              std::to_string(parts) + " parts");
  // The lines of the nps card, its continuation lines with it.
  const std::size_t npsLine = static_cast<std::size_t>(nps->line - 1);
  const std::size_t npsEnd = static_cast<std::size_t>(nps->words.back().line);
  const std::vector<std::string> lines = linesOf(deck);

  const long long share = histories / parts, extra = histories % parts;
  const long long earlier = part - 1;
  const long long count = share + (part <= extra ? 1 : 0);
  // Each earlier part took `share` histories, and the first `extra` of them one more. With 1000000
  // histories in 3 parts, share is 333333 and extra 1: part 1 runs 333334 from 1, part 2 333333
  // from 333335, part 3 333333 from 666668.
  const long long first = 1 + earlier * share + std::min(earlier, extra);
  std::string text;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > npsLine && k < npsEnd)
      continue;
    if (k == npsLine) {
      text +=
          "rand gen=1 seed=" + std::string(kDefaultSeed) + " hist=" + std::to_string(first) + "\n";
      char card[32];
      std::snprintf(card, sizeof card, "nps %9lld", count);
      text += card;
    } else {
      text += lines[k];
    }
    // The last line gets a newline only if the deck ended in one.
    if (k + 1 < lines.size() || (!deck.empty() && deck.back() == '\n'))
      text += "\n";
  }
  return text;
}

} // namespace deckrun
