#include "dosetable/deck_facts.h"

#include "workdir/file_error.h"

#include "cli/text.h"
#include "mcnp/text_fields.h"
#include "geometry/deck_cards.h"
#include "geometry/deck_error.h"
#include "workdir/input_file.h"

#include "cli/shown_text.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace dosetable {

using cli::nextWord;
using cli::startsWith;
using cli::trimmed;
using mcnp::parseInteger;
using mcnp::parseReal;
using workdir::FileError;

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isFcCard(std::string_view name) {
  return name.size() > 2 && lowered(name.substr(0, 2)) == "fc" &&
         std::isdigit(static_cast<unsigned char>(name[2]));
}

// One data card with its continuation lines joined, by the geometry
// engine's card rules.
struct Card {
  std::string text;
  long line = 0;
};

std::vector<Card> dataCards(std::string_view text, const std::string& file) {
  try {
    std::vector<Card> cards;
    for (const geometry::Card& card : geometry::splitDeck(text, file).blocks[2])
      cards.push_back({card.text(), card.line});
    return cards;
  } catch (const geometry::DeckError& error) {
    throw FileError(file, error.line(), error.problem());
  }
}

std::string particleName(std::string_view word) {
  static const std::map<std::string, std::string> names = {{"1", "neutron"},  {"n", "neutron"},
                                                           {"2", "photon"},   {"p", "photon"},
                                                           {"3", "electron"}, {"e", "electron"}};
  const auto found = names.find(lowered(word));
  return found == names.end() ? std::string(word) : found->second;
}

std::string numberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

struct Distribution {
  std::vector<double> values;
  long line = 0;
};

// The values of an si or sp card after its option letter.
Distribution distributionValues(std::string_view rest, const std::string& file, long line) {
  Distribution d;
  d.line = line;
  std::string_view word = nextWord(rest);
  if (!word.empty() && std::isalpha(static_cast<unsigned char>(word[0])))
    word = nextWord(rest);
  for (; !word.empty(); word = nextWord(rest)) {
    auto value = parseReal(word);
    if (!value)
      throw FileError(file, line, cli::quoted(word) + " is not a number");
    d.values.push_back(*value);
  }
  return d;
}

// The tally's bins: each word a cell, each parenthesised group one union
// bin, "t" the total bin.
std::vector<std::string> tallyBins(std::string_view cells) {
  std::vector<std::string> bins;
  std::size_t i = 0;
  while (i < cells.size()) {
    const char c = cells[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '(') {
      int depth = 0;
      std::size_t j = i;
      for (; j < cells.size(); ++j) {
        depth += cells[j] == '(' ? 1 : cells[j] == ')' ? -1 : 0;
        if (depth == 0)
          break;
      }
      bins.push_back("(" + binKey(cells.substr(i, j - i + 1)) + ")");
      i = j + 1;
    } else {
      std::size_t j = i;
      while (j < cells.size() && cells[j] != ' ' && cells[j] != '\t' && cells[j] != '(')
        ++j;
      const std::string word = lowered(cells.substr(i, j - i));
      bins.push_back(word == "t" ? "total" : word);
      i = j;
    }
  }
  return bins;
}

std::string organOf(const std::string& comment, int number) {
  const std::size_t in = comment.rfind(" in ");
  if (in != std::string::npos && !trimmed(comment.substr(in + 4)).empty())
    return std::string(trimmed(std::string_view(comment).substr(in + 4)));
  if (!trimmed(comment).empty())
    return std::string(trimmed(comment));
  return "tally " + std::to_string(number);
}

// "f4:p" -> 4 and "p"; "fc4" and others -> nothing.
std::optional<int> tallyNumber(std::string_view name, std::string& particles) {
  if (!name.empty() && name[0] == '*')
    name.remove_prefix(1);
  if (name.size() < 2 || (name[0] != 'f' && name[0] != 'F'))
    return std::nullopt;
  const std::size_t colon = name.find(':');
  auto number =
      parseInteger(name.substr(1, colon == std::string_view::npos ? name.npos : colon - 1));
  if (!number)
    return std::nullopt;
  particles = colon == std::string_view::npos ? "" : std::string(name.substr(colon + 1));
  return static_cast<int>(*number);
}

// The values of an sdef card's keywords (the text after "sdef"), in lower case.
struct SdefFields {
  std::optional<std::array<double, 3>> position;
  std::string badPosition; // a pos value that is no number
  std::string erg, par;
};

SdefFields sdefFields(std::string_view rest) {
  SdefFields sdef;
  std::string fields = lowered(rest);
  for (char& c : fields)
    if (c == '=')
      c = ' ';
  std::string_view f = fields;
  for (std::string_view key = nextWord(f); !key.empty(); key = nextWord(f)) {
    if (key == "pos") {
      std::array<double, 3> xyz{};
      for (double& coordinate : xyz) {
        const std::string_view word = nextWord(f);
        auto value = parseReal(word);
        if (!value) {
          sdef.badPosition = word.empty() ? "(nothing)" : std::string(word);
          return sdef;
        }
        coordinate = *value;
      }
      sdef.position = xyz;
    } else if (key == "erg") {
      sdef.erg = std::string(nextWord(f));
    } else if (key == "par") {
      sdef.par = std::string(nextWord(f));
    }
  }
  return sdef;
}

} // namespace

std::optional<std::array<double, 3>> sdefPosition(std::string_view card) {
  std::string_view rest = card;
  if (lowered(nextWord(rest)) != "sdef")
    return std::nullopt;
  return sdefFields(rest).position;
}

std::string binKey(std::string_view label) {
  std::string key;
  std::string word;
  auto flush = [&] {
    if (word.empty())
      return;
    const std::string w = lowered(word);
    if (!key.empty())
      key += ' ';
    key += w == "t" ? "total" : w;
    word.clear();
  };
  for (char c : label) {
    if (c == '(' || c == ')' || c == ' ' || c == '\t')
      flush();
    else
      word += c;
  }
  flush();
  return key;
}

const DeckTally* DeckFacts::tally(int number) const {
  for (const DeckTally& t : tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

DeckFacts parseDeckFacts(std::string_view text, const std::string& file) {
  DeckFacts facts;
  facts.file = file;
  bool havePosition = false;
  std::string ergWord;
  std::map<int, std::string> comments;
  std::map<std::string, Distribution> distributions; // "si1", "sp1"
  for (const Card& card : dataCards(text, file)) {
    std::string_view rest = card.text;
    const std::string_view nameWord = nextWord(rest);
    const std::string name = lowered(nameWord);
    auto bad = [&](const std::string& problem) { throw FileError(file, card.line, problem); };
    if (name == "sdef") {
      const SdefFields sdef = sdefFields(rest);
      if (!sdef.badPosition.empty())
        bad("the sdef position " + cli::quoted(sdef.badPosition) + " is not a number");
      if (sdef.position) {
        facts.x = (*sdef.position)[0];
        facts.y = (*sdef.position)[1];
        facts.z = (*sdef.position)[2];
        havePosition = true;
      }
      ergWord = sdef.erg;
      if (!sdef.par.empty())
        facts.particle = particleName(sdef.par);
    } else if (startsWith(name, "si") || startsWith(name, "sp")) {
      if (parseInteger(std::string_view(name).substr(2)))
        distributions[name] = distributionValues(rest, file, card.line);
    } else if (name == "nps") {
      const std::string_view word = nextWord(rest);
      auto count = parseInteger(word);
      if (!count)
        bad("the history count " + cli::quoted(word) + " is not a whole number");
      facts.histories = *count;
    } else if (isFcCard(name)) {
      auto number = parseInteger(std::string_view(name).substr(2));
      if (!number)
        bad(cli::quoted(nameWord) + " is no tally comment card");
      comments[static_cast<int>(*number)] = std::string(trimmed(rest));
    } else {
      std::string particles;
      if (auto number = tallyNumber(nameWord, particles)) {
        DeckTally tally;
        tally.number = *number;
        tally.particles = particles;
        tally.bins = tallyBins(rest);
        tally.line = card.line;
        if (tally.bins.empty())
          bad("tally " + std::to_string(*number) + " names no cell");
        facts.tallies.push_back(std::move(tally));
      }
    }
  }
  if (!havePosition)
    throw FileError(file, 0, "no sdef card with a source position (pos)");
  if (facts.tallies.empty())
    throw FileError(file, 0, "no tally cards");
  for (DeckTally& tally : facts.tallies) {
    const auto comment = comments.find(tally.number);
    tally.comment = comment == comments.end() ? "" : comment->second;
    tally.organ = organOf(tally.comment, tally.number);
  }
  if (auto value = parseReal(ergWord)) {
    facts.energy = numberText(*value) + " MeV";
    facts.sourceEnergies = {*value};
    facts.sourceProbabilities = {1.0};
  } else if (ergWord.size() > 1 && ergWord[0] == 'd') {
    const std::string n = ergWord.substr(1);
    const auto energies = distributions.find("si" + n);
    const auto probabilities = distributions.find("sp" + n);
    facts.energy = "spectrum";
    if (energies != distributions.end()) {
      facts.sourceEnergies = energies->second.values;
      if (probabilities != distributions.end() &&
          probabilities->second.values.size() == energies->second.values.size())
        facts.sourceProbabilities = probabilities->second.values;
      else
        facts.sourceProbabilities.assign(energies->second.values.size(), 1.0);
      for (std::size_t i = 0; i < energies->second.values.size(); ++i) {
        facts.energy += i == 0 ? " " : ", ";
        facts.energy += numberText(energies->second.values[i]) + " MeV";
        if (probabilities != distributions.end() && i < probabilities->second.values.size())
          facts.energy += " (" + numberText(probabilities->second.values[i]) + ")";
      }
    }
  }
  return facts;
}

DeckFacts readDeckFacts(const std::string& path) {
  return parseDeckFacts(workdir::readInputFile(path, workdir::kDeckLimit), path);
}

} // namespace dosetable
