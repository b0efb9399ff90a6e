/*
 * Condenses the text of an input deck into the facts the dose table needs: source position, energy
 * and particle, histories and tallies. The text is split into cards and read by the geometry code,
 * then checked for a source position and at least one tally before the facts are filled. A single
 * sdef card takes the same route inside a deck that holds nothing else, so both readings follow
 * one set of rules.
 */
#include "dosetable/deck_facts.h"

#include "workdir/file_error.h"

#include "cli/text.h"
#include "geometry/data_cards.h"
#include "geometry/deck_cards.h"
#include "workdir/input_file.h"

#include <cstdio>

namespace dosetable {

namespace {

std::string numberText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Takes what follows the last " in ", so "dose in the liver" gives "the liver". A comment without
// that word, or with nothing after it, serves whole, and an empty one gives "tally 16" for number
// 16.
std::string organOf(const std::string& comment, int number) {
  const std::size_t in = comment.rfind(" in ");
  if (in != std::string::npos && !cli::trimmed(comment.substr(in + 4)).empty())
    return std::string(cli::trimmed(std::string_view(comment).substr(in + 4)));
  if (!cli::trimmed(comment).empty())
    return std::string(cli::trimmed(comment));
  return "tally " + std::to_string(number);
}

// The designators as a tally card's suffix writes them: "n,p".
std::string particleList(const std::string& designators) {
  std::string list;
  for (char p : designators)
    list += (list.empty() ? "" : ",") + std::string(1, p);
  return list;
}

// The source energy: a line, or the lines and probabilities of its
// distribution.
void readEnergy(const geometry::DataCards& cards, DeckFacts& facts) {
  const geometry::SourceCard& source = *cards.source;
  if (source.energy) {
    facts.energy = numberText(*source.energy) + " MeV";
    facts.sourceEnergies = {*source.energy};
    facts.sourceProbabilities = {1.0};
    return;
  }
  const geometry::SourceEntry* erg = source.entry("erg");
  // Without an energy or a numbered distribution the energy facts keep their defaults.
  if (erg == nullptr || erg->distribution == 0)
    return;
  facts.energy = "spectrum";
  const geometry::Distribution* d = cards.distribution(erg->distribution);
  if (d == nullptr || d->siLine == 0)
    return;
  const std::vector<double>& probabilities = d->probabilities;
  facts.sourceEnergies = d->values;
  // Unless the probabilities match the values one for one, each value gets the weight 1.0; these
  // weights are not scaled to a sum of 1.
  if (d->spLine != 0 && probabilities.size() == d->values.size())
    facts.sourceProbabilities = probabilities;
  else
    facts.sourceProbabilities.assign(d->values.size(), 1.0);
  // Values 1.17 and 1.33 at 0.5 each give "spectrum 1.17 MeV (0.5), 1.33 MeV (0.5)".
  for (std::size_t i = 0; i < d->values.size(); ++i) {
    facts.energy += i == 0 ? " " : ", ";
    facts.energy += numberText(d->values[i]) + " MeV";
    if (i < probabilities.size())
      facts.energy += " (" + numberText(probabilities[i]) + ")";
  }
}

} // namespace

std::optional<std::array<double, 3>> sdefPosition(std::string_view card) {
  // The card alone as the data block of a deck, read by the deck's rules.
  geometry::DeckCards deck;
  geometry::Card sdef;
  std::size_t at = 0;
  while (at < card.size()) {
    while (at < card.size() && (card[at] == ' ' || card[at] == '\t'))
      ++at;
    const std::size_t start = at;
    while (at < card.size() && card[at] != ' ' && card[at] != '\t')
      ++at;
    if (at > start)
      sdef.words.push_back({std::string(card.substr(start, at - start)), 1});
  }
  if (sdef.words.empty())
    return std::nullopt;
  deck.blocks[2].push_back(std::move(sdef));
  try {
    const geometry::DataCards cards = geometry::readDataCards(deck, "the echoed card");
    if (!cards.source || !cards.source->position)
      return std::nullopt;
    const geometry::Vec3 p = *cards.source->position;
    return std::array<double, 3>{p.x, p.y, p.z};
  } catch (const workdir::FileError&) {
    // A card that cannot be read counts as one without a position, so the caller sees no
    // difference between the two.
    return std::nullopt;
  }
}

// The pointer leads into the tallies vector and holds only as long as that is neither changed nor
// destroyed.
const DeckTally* DeckFacts::tally(int number) const {
  for (const DeckTally& t : tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

DeckFacts parseDeckFacts(std::string_view text, const std::string& file) {
  const geometry::DataCards cards = geometry::readDataCards(geometry::splitDeck(text, file), file);
  DeckFacts facts;
  facts.file = file;
  if (!cards.source || !cards.source->position)
    throw workdir::FileError(file, 0, "no sdef card with a source position (pos)");
  if (cards.tallies.empty())
    throw workdir::FileError(file, 0, "no tally cards");
  facts.x = cards.source->position->x;
  facts.y = cards.source->position->y;
  facts.z = cards.source->position->z;
  if (cards.source->particle)
    facts.particle = geometry::findParticle(std::string(1, *cards.source->particle))->name;
  readEnergy(cards, facts);
  if (cards.nps)
    facts.histories = cards.nps->histories;
  for (const geometry::TallyCard& card : cards.tallies) {
    DeckTally tally;
    tally.number = card.number;
    tally.particles = particleList(card.particles);
    for (const geometry::TallyBin& bin : card.bins)
      tally.bins.push_back(bin.label);
    // Detectors are named by their place on the card, counted from 1: three of them give the bins
    // "1", "2" and "3".
    for (std::size_t i = 0; i < card.detectors.size(); ++i)
      tally.bins.push_back(std::to_string(i + 1));
    tally.comment = card.comment;
    tally.organ = organOf(tally.comment, tally.number);
    tally.line = card.line;
    facts.tallies.push_back(std::move(tally));
  }
  return facts;
}

DeckFacts readDeckFacts(const std::string& path) {
  return parseDeckFacts(workdir::readInputFile(path, workdir::kDeckLimit), path);
}

} // namespace dosetable
