#include "run_deck.h"

#include "geometry/data_cards.h"
#include "geometry/deck_cards.h"

namespace standin {

namespace {

// The particles an output names a tally's in: "photons" for f4:p, and for
// a card naming none or several.
std::string particleWords(const std::string& designators) {
  // Only a single-character designator is looked up; an empty, longer or unknown one falls back to
  // photons.
  const geometry::Particle* particle =
      designators.size() == 1 ? geometry::findParticle(designators) : nullptr;
  return particle != nullptr ? particle->plural : "photons";
}

DeckTally tallyOf(const geometry::TallyCard& card) {
  DeckTally tally;
  tally.line = card.line;
  tally.number = card.number;
  tally.type = card.type;
  tally.particles = particleWords(card.particles);
  // Labels count from 1, being the size after the push. The empty cells entry keeps cells as long
  // as places, and modelRun indexes detectors by place.
  for (const geometry::DetectorPoint& detector : card.detectors) {
    tally.detectors.push_back(detector.position);
    tally.places.push_back(std::to_string(tally.detectors.size()));
    tally.cells.emplace_back();
  }
  for (const geometry::TallyBin& bin : card.bins) {
    tally.places.push_back(bin.label);
    tally.cells.push_back(bin.numbers);
  }
  // The total bin gathers every cell.
  for (std::size_t p = 0; p < card.bins.size(); ++p)
    if (card.bins[p].kind == geometry::TallyBin::Kind::total)
      for (std::size_t q = 0; q < card.bins.size(); ++q)
        if (card.bins[q].kind != geometry::TallyBin::Kind::total)
          tally.cells[p].insert(tally.cells[p].end(), card.bins[q].numbers.begin(),
                                card.bins[q].numbers.end());
  // Without a card the bounds stay empty, which axisBins turns into one unlabelled bin without a
  // total.
  if (card.energies)
    tally.energies = card.energies->bounds;
  if (card.times)
    tally.times = card.times->bounds;
  return tally;
}

} // namespace

RunDeck readRunDeck(const std::string& text, const std::string& name) {
  const geometry::DeckCards deck = geometry::splitDeck(text, name);
  const geometry::DataCards cards = geometry::readDataCards(deck, name);
  RunDeck run;
  run.title = deck.title;
  if (cards.source) {
    if (cards.source->position)
      run.source = *cards.source->position;
    if (cards.source->energy)
      run.energy = *cards.source->energy;
    // The parsed source holds no card text, so its card is found again by line number.
    for (const geometry::Card& card : deck.blocks[2])
      if (card.line == cards.source->line)
        run.sourceCards.push_back(card.text());
  }
  run.histories = cards.nps ? cards.nps->histories : 1000;
  run.mctal = cards.prdmp && cards.prdmp->mctal();
  for (const geometry::TallyCard& card : cards.tallies)
    run.tallies.push_back(tallyOf(card));
  return run;
}

} // namespace standin
