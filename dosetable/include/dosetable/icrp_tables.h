#pragma once

// The radiological-protection tables the effective dose is built from, and
// how the phantom's cells stand for their tissues.

#include <string>
#include <vector>

namespace dosetable {

// How a tissue's absorbed dose follows from the doses of its cells.
enum class TissueRule {
  massMean, // the mass-weighted mean over its cells
  marrow,   // skeleton cells weighted by their share of the active marrow
  absent,   // no cell of the male phantom stands for it
};

struct TissueDefinition {
  std::string name;
  double weight;  // ICRP 103 tissue weighting factor; 0 for a remainder tissue
  bool remainder; // one of the remainder tissues, which share their weight
  TissueRule rule;
  std::vector<int> cells;
};

// The ICRP 103 tissue weighting factor of the remainder as a whole.
constexpr double kRemainderWeight = 0.12;

// The weighted tissues in ICRP 103's order, then the remainder tissues the
// male phantom has.
const std::vector<TissueDefinition>& tissueDefinitions();

// ICRP 103's remainder tissues that no cell of the phantom stands for.
const std::vector<std::string>& absentRemainderTissues();

// The bone cells of the phantom.
const std::vector<int>& skeletonCells();

// The fraction of the adult's active (red) marrow in the bones a skeleton
// cell stands for; 0 for any other cell.
double activeMarrowFraction(int cell);

// ICRP 103's radiation weighting factor of neutrons of energy `mev`: the
// continuous function of the energy.
double neutronRadiationWeight(double mev);

} // namespace dosetable
