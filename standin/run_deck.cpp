#include "run_deck.h"

#include "geometry/deck_cards.h"
#include "geometry/deck_error.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace standin {

namespace {

std::string lowered(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct CardReader {
  const std::string& name;
  [[noreturn]] void fail(int line, const std::string& problem) const {
    throw geometry::DeckError(name, line, problem);
  }
  double number(const geometry::Word& word) const {
    char* end = nullptr;
    const double value = std::strtod(word.text.c_str(), &end);
    if (word.text.empty() || *end != '\0')
      fail(word.line, "'" + word.text.substr(0, 40) + "' is not a number");
    return value;
  }
};

const char* particleNames(const std::string& designators) {
  if (designators == "n")
    return "neutrons";
  if (designators == "e")
    return "electrons";
  if (designators == "p" || designators.empty())
    return "photons";
  return "photons";
}

// "f46:p 11 12 t", "f84:p (42 43)", "f5:p 63 0 0 0.5"; the * and + forms.
DeckTally tallyOf(const geometry::Card& card, const std::string& head, const CardReader& reader) {
  DeckTally tally;
  tally.line = card.line;
  const std::size_t colon = head.find(':');
  tally.number = std::atoi(head.substr(1, colon - 1).c_str());
  tally.type = tally.number % 10;
  tally.particles = particleNames(colon == std::string::npos ? "" : head.substr(colon + 1));
  const auto& words = card.words;
  if (tally.type == 5) {
    if ((words.size() - 1) % 4 != 0 || words.size() < 5)
      reader.fail(card.line, "a point detector needs x y z and a radius");
    for (std::size_t i = 1; i + 3 < words.size(); i += 4) {
      tally.detectors.push_back(
          {reader.number(words[i]), reader.number(words[i + 1]), reader.number(words[i + 2])});
      tally.places.push_back(std::to_string(tally.detectors.size()));
      tally.cells.emplace_back();
    }
    return tally;
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string word = lowered(words[i].text);
    if (word == "t") {
      tally.places.push_back("total");
      tally.cells.emplace_back();
      continue;
    }
    std::vector<int> group;
    std::string label;
    if (word.front() == '(') {
      // A union: the words up to the closing parenthesis.
      std::string joined = word;
      while (joined.find(')') == std::string::npos && i + 1 < words.size())
        joined += " " + lowered(words[++i].text);
      std::string inside;
      for (char c : joined)
        inside += (c == '(' || c == ')') ? ' ' : c;
      std::size_t at = 0;
      while (at < inside.size()) {
        const std::size_t start = inside.find_first_not_of(' ', at);
        if (start == std::string::npos)
          break;
        const std::size_t end = std::min(inside.find(' ', start), inside.size());
        group.push_back(std::atoi(inside.substr(start, end - start).c_str()));
        label += (label.empty() ? "" : " ") + inside.substr(start, end - start);
        at = end;
      }
      label = "(" + label + ")";
    } else {
      group.push_back(static_cast<int>(reader.number(words[i])));
      label = word;
    }
    tally.places.push_back(label);
    tally.cells.push_back(group);
  }
  if (tally.places.empty())
    reader.fail(card.line, "tally " + std::to_string(tally.number) + " has no bins");
  // The total bin gathers every cell.
  for (std::size_t p = 0; p < tally.places.size(); ++p)
    if (tally.places[p] == "total")
      for (std::size_t q = 0; q < tally.places.size(); ++q)
        if (q != p && tally.places[q] != "total")
          tally.cells[p].insert(tally.cells[p].end(), tally.cells[q].begin(), tally.cells[q].end());
  return tally;
}

} // namespace

// The most bounds an E or T card may hold, and the most bins a tally may
// have: beyond them a deck would take gigabytes and hours to tally.
constexpr std::size_t kMaxBinBounds = 10000;
constexpr std::uint64_t kMaxTallyBins = 1000000;

RunDeck readRunDeck(const std::string& text, const std::string& name) {
  const geometry::DeckCards deck = geometry::splitDeck(text, name);
  const CardReader reader{name};
  RunDeck run;
  run.title = deck.title;
  std::map<int, std::vector<double>> energyCards, timeCards;
  for (const geometry::Card& card : deck.blocks[2]) {
    if (card.words.empty())
      continue;
    std::string head = lowered(card.words[0].text);
    if (!head.empty() && (head[0] == '*' || head[0] == '+'))
      head.erase(0, 1);
    // The bounds of an E or T card; its words that are no bound (NT, C,
    // interpolations) are passed over.
    auto values = [&](std::size_t from) {
      std::vector<double> list;
      for (std::size_t i = from; i < card.words.size(); ++i) {
        char* end = nullptr;
        const double value = std::strtod(card.words[i].text.c_str(), &end);
        if (!card.words[i].text.empty() && *end == '\0')
          list.push_back(value);
      }
      if (list.size() > kMaxBinBounds)
        throw BinLimitError(name, card.line,
                            "card " + card.words[0].text + " holds " + std::to_string(list.size()) +
                                " bounds, more than the " + std::to_string(kMaxBinBounds) +
                                " a bin card may hold");
      return list;
    };
    auto numbered = [&](char letter) {
      return head.size() > 1 && head[0] == letter &&
             std::all_of(head.begin() + 1, head.end(), [](char c) { return std::isdigit(c); });
    };
    if (head == "sdef") {
      run.sourceCards.push_back(card.text());
      for (std::size_t i = 1; i + 1 < card.words.size(); ++i) {
        const std::string key = lowered(card.words[i].text);
        if (key == "pos" && i + 3 < card.words.size())
          run.source = {reader.number(card.words[i + 1]), reader.number(card.words[i + 2]),
                        reader.number(card.words[i + 3])};
        else if (key == "erg" && lowered(card.words[i + 1].text).rfind("d", 0) != 0)
          run.energy = reader.number(card.words[i + 1]);
      }
    } else if (head == "nps" && card.words.size() > 1) {
      run.histories = static_cast<long long>(reader.number(card.words[1]));
    } else if (head == "prdmp") {
      run.mctal = card.words.size() > 3 && card.words[3].text == "1";
    } else if (head.size() > 1 && head[0] == 'f' &&
               std::isdigit(static_cast<unsigned char>(head[1]))) {
      run.tallies.push_back(tallyOf(card, head, reader));
    } else if (numbered('e')) {
      energyCards[std::atoi(head.c_str() + 1)] = values(1);
    } else if (numbered('t')) {
      timeCards[std::atoi(head.c_str() + 1)] = values(1);
    }
  }
  for (DeckTally& tally : run.tallies) {
    const auto energies =
        energyCards.count(tally.number) ? energyCards.find(tally.number) : energyCards.find(0);
    if (energies != energyCards.end())
      tally.energies = energies->second;
    const auto times =
        timeCards.count(tally.number) ? timeCards.find(tally.number) : timeCards.find(0);
    if (times != timeCards.end())
      tally.times = times->second;
  }
  for (const DeckTally& tally : run.tallies) {
    // Each place has a bin for every energy and time bound and a total of
    // each (bounds of at most kMaxBinBounds: no overflow).
    const std::uint64_t bins =
        tally.places.size() * (tally.energies.size() + 1) * (tally.times.size() + 1);
    if (bins > kMaxTallyBins)
      throw BinLimitError(name, tally.line,
                          "tally " + std::to_string(tally.number) + " has " + std::to_string(bins) +
                              " bins (" + std::to_string(tally.places.size()) + " places by " +
                              std::to_string(tally.energies.size() + 1) + " energies by " +
                              std::to_string(tally.times.size() + 1) + " times), more than the " +
                              std::to_string(kMaxTallyBins) + " a tally may have");
  }
  if (run.histories <= 0)
    run.histories = 1000;
  return run;
}

} // namespace standin
