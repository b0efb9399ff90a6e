// A material from an m card's (ZAID, fraction) pairs and a cell's density.

#include "transport/material.h"

#include "cli/shown_text.h"
#include "transport/elements.h"
#include "workdir/file_error.h"

#include <cmath>
#include <map>

namespace transport {

// Isotopes are merged into elements first, then both kinds of fraction are worked out from the one
// given, and the means and densities follow from those. The elements come out in ascending Z,
// whatever order the card had.
Material makeMaterial(int number, const std::vector<Constituent>& constituents, double cellDensity,
                      const std::string& deck, int line) {
  const std::string name = "material m" + std::to_string(number);
  // This throws on every call, so the code after a check can rely on it: front() has an entry and
  // *z holds a value.
  auto refuse = [&](const std::string& problem) {
    throw workdir::FileError(deck, line, name + ": " + problem);
  };
  if (constituents.empty())
    refuse("no ZAID and fraction pairs");
  if (!std::isfinite(cellDensity) || cellDensity == 0)
    refuse("the cell density must be a non-zero number (atoms/(barn cm) positive, g/cm3 "
           "negative)");

  // Sum the fractions per element; all positive (atom) or all negative (mass).
  const bool byMass = constituents.front().fraction < 0;
  // Keyed by Z, so 1001 and 1002 add up under hydrogen and both count with its standard atomic
  // weight.
  std::map<int, double> shares;
  for (const Constituent& c : constituents) {
    const std::optional<int> z = zaidElement(c.zaid);
    if (!z)
      refuse("ZAID " + cli::quoted(c.zaid) + " names no element from 1 to 98");
    if (!std::isfinite(c.fraction) || c.fraction == 0)
      refuse("ZAID " + cli::quoted(c.zaid) + " has a zero or non-numeric fraction");
    // The first fraction sets the sign for the card; a later one of the other sign has no common
    // scale with it.
    if ((c.fraction < 0) != byMass)
      refuse("atom fractions (positive) and mass fractions (negative) are mixed");
    shares[*z] += std::fabs(c.fraction);
  }

  Material material;
  material.number = number;
  double sum = 0, weighted = 0; // sum of shares; of shares * A (atoms) or / A (mass)
  // Both sums must be complete before any share is normalised. Atom shares H 2 and O 1 give sum =
  // 3 and weighted = 2 * 1.008 + 15.999 = 18.015, so hydrogen's mass fraction is 2.016 / 18.015 =
  // 0.112.
  for (const auto& [z, share] : shares) {
    sum += share;
    weighted += byMass ? share / atomicWeight(z) : share * atomicWeight(z);
  }
  for (const auto& [z, share] : shares) {
    ElementShare e;
    e.z = z;
    if (byMass) {
      e.massFraction = share / sum;
      e.atomFraction = share / atomicWeight(z) / weighted;
    } else {
      e.atomFraction = share / sum;
      e.massFraction = share * atomicWeight(z) / weighted;
    }
    material.elements.push_back(e);
  }
  // The mean is weighted by atoms, the electron count by mass: for the water above the mean weight
  // is 18.015 / 3 = 6.005 g/mol.
  double meanWeight = 0, electronsPerMole = 0;
  for (const ElementShare& e : material.elements) {
    meanWeight += e.atomFraction * atomicWeight(e.z);
    electronsPerMole += e.massFraction * e.z / atomicWeight(e.z);
  }
  material.meanAtomicWeight = meanWeight;
  material.electronsPerGram = electronsPerMole * avogadroPerBarn * 1e24;
  // The sign of the density is independent of the sign of the fractions, so either form of density
  // works with either form of card.
  if (cellDensity < 0) {
    material.massDensity = -cellDensity;
    material.atomDensity = material.massDensity * avogadroPerBarn / meanWeight;
  } else {
    material.atomDensity = cellDensity;
    material.massDensity = cellDensity * meanWeight / avogadroPerBarn;
  }
  return material;
}

} // namespace transport
