#pragma once

// The photon source of a deck's sdef card: where each history starts, in
// which direction, with what energy and weight. Only what photon decks use
// is taken: par=2 (or p), pos, erg as a number or a distribution (si L
// lines with sp probabilities, si H histograms), cel, rad (a histogram in r,
// or sp -21 k: a density proportional to r^k, k = 2 uniform in the volume),
// wgt. Anything else on the card is refused, naming the card's line.

#include "geometry/data_cards.h"
#include "geometry/model.h"
#include "geometry/vec3.h"
#include "transport/random.h"

#include <string>
#include <vector>

namespace transport {

// A one-dimensional source distribution: discrete values with their
// probabilities, a histogram (uniform within each bin), or a power law
// p(x) ~ x^k between two bounds.
struct SourceDistribution {
  enum class Kind { fixed, discrete, histogram, power };
  Kind kind = Kind::fixed;
  std::vector<double> values;     // fixed: one value; discrete: lines; others: bounds
  std::vector<double> cumulative; // discrete: one per line; histogram: one per bin; ends at 1
  double exponent = 0;            // power

  double sample(RandomStream& random) const;
  // The mean value (the mean energy of a spectrum).
  double mean() const;
};

struct SourceParticle {
  geometry::Vec3 position;
  geometry::Vec3 direction; // unit vector, isotropic
  double energy = 0;        // MeV
  double weight = 1;
  int cell = -1; // index into Model::cells of the cell it starts in, -1: not known
};

class Source {
public:
  // Reads the sdef card and its distributions; throws workdir::FileError
  // naming the file and the line of what is not supported.
  Source(const geometry::DataCards& cards, const geometry::Model& model, const std::string& file);

  // One source particle in the model the source was read with. With a cel
  // entry, points outside that cell are sampled again (MCNP's cell
  // rejection); throws std::runtime_error when a million tries find no
  // point in it.
  SourceParticle sample(RandomStream& random, const geometry::Model& model) const;

  const SourceDistribution& energy() const { return energy_; }
  double weight() const { return weight_; }
  double largestEnergy() const;

private:
  geometry::Vec3 position_;
  int cell_ = -1; // index into Model::cells, -1: no cel entry
  SourceDistribution energy_;
  bool sphere_ = false; // a radius is sampled around the position
  SourceDistribution radius_;
  double weight_ = 1;
};

} // namespace transport
