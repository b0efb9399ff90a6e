#pragma once

// A material as a deck defines it: an m card's list of (ZAID, fraction)
// pairs and a cell's density, reduced to elements with their atom and mass
// fractions, the mass and atom densities and the electrons per gram.

#include <string>
#include <vector>

namespace transport {

// One pair of an m card: the ZAID as written ("1001.84p") and its fraction
// (positive: atom fraction, negative: mass fraction; not normalised).
struct Constituent {
  std::string zaid;
  double fraction = 0;
};

// One element of a material; each element appears once (1001 and 1002 are
// both hydrogen).
struct ElementShare {
  int z = 0;
  double atomFraction = 0; // of the material's atoms, the shares sum to 1
  double massFraction = 0; // of the material's mass, the shares sum to 1
};

struct Material {
  int number = 0;                     // the m card's number
  std::vector<ElementShare> elements; // by increasing z
  double massDensity = 0;             // g/cm3
  double atomDensity = 0;             // atoms/(barn cm)
  double meanAtomicWeight = 0;        // g/mol per atom: sum of atom fraction * A
  double electronsPerGram = 0;        // N_A * sum of mass fraction * Z / A
};

// The material of m card `number` with the cell density `cellDensity`
// (positive: atoms/(barn cm), negative: g/cm3). The fractions must be all
// positive (atom fractions) or all negative (mass fractions); they are
// normalised to sum to 1. Throws workdir::FileError naming `deck` and
// `line` for a ZAID that names no element from 1 to 98, a zero or mixed-sign
// fraction, an empty list, or a zero or non-finite density.
Material makeMaterial(int number, const std::vector<Constituent>& constituents, double cellDensity,
                      const std::string& deck, int line);

} // namespace transport
