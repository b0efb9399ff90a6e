#pragma once

// Equivalent doses of the tissues and the effective dose of one source
// position, from the absorbed doses of the phantom's cells.

#include "dosetable/deck_facts.h"
#include "dosetable/dose_table.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dosetable {

// What one bin of a deposition tally gives: the absorbed dose per source
// particle in a cell or a union of cells.
struct ScoredRegion {
  std::vector<int> cells;
  double dose = 0; // Gy per source particle
  double relativeError = 0;
};

// Cell masses in grams, by cell number.
using CellMasses = std::map<int, double>;

// The radiation weighting factor of a deck's source, and how it was chosen.
struct RadiationWeight {
  std::optional<double> value; // none: a particle without a factor here
  std::string note;            // "" for photons and electrons
};

// Photons and electrons 1; neutrons the continuous function of the source
// energy, at the spectrum's mean energy for a spectrum.
RadiationWeight radiationWeight(const DeckFacts& facts);

struct TissueDose {
  std::string tissue;
  double weight = 0; // tissue weighting factor; 0 for a remainder tissue
  bool remainder = false;
  std::optional<double> absorbed, absorbedSigma;     // Gy per source particle
  std::optional<double> equivalent, equivalentSigma; // Sv per source particle
  std::string note;
};

// The effective dose of the male phantom: ICRP 103's weights over the
// tissues it has, the remainder as the mean of its tissues that were
// tallied, no breast. Not ICRP 103's sex-averaged effective dose.
struct EffectiveDose {
  int deck = 0;
  double x = 0, y = 0, z = 0;
  std::vector<TissueDose> tissues; // the weighted tissues, then the remainder tissues
  std::optional<double> remainder, remainderSigma; // Sv per source particle
  std::optional<double> effective, sigma;          // Sv per source particle
  double coveredWeight = 0;                        // the sum of the weights of the tissues in it
  std::string producer;                            // what produced the deck's numbers
  std::vector<std::string> notes;
};

// The regions scored in the dose rows of one deck: every cell or union bin
// of the deposition tallies, the total bins left out.
std::vector<ScoredRegion> scoredRegions(const std::vector<DoseRow>& rows);

// Masses from the deck's vol card times its cells' mass densities; cells
// without a volume there (j) or without a mass density have none.
CellMasses volumeCardMasses(const std::string& deckPath);

EffectiveDose effectiveDose(const std::vector<ScoredRegion>& regions, const CellMasses& masses,
                            const RadiationWeight& weight);

// The text reported with every effective dose.
constexpr const char* kEffectiveDoseName = "effective dose, male phantom";

} // namespace dosetable
