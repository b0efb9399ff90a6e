/*
 * Builds the photon source from the deck's sdef card and draws the starting particle of a history
 * from it. The constructor checks the card and its distributions and throws a FileError with file
 * and line at the first thing it cannot take. A distribution is reduced to its values with a
 * cumulative table or an exponent, and is sampled by inverting its cumulative function.
 * Source::sample combines position, energy and direction; when both a cell and a radius are given,
 * it repeats the position until it lies in the cell.
 */
#include "transport/source.h"

#include "geometry/point_query.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace transport {

namespace {

using geometry::Vec3;

// The keywords of the sdef card this source takes.
const char* const kTaken[] = {"par", "pos", "erg", "cel", "rad", "wgt"};

// Photons are transported from the cutoff up to this energy (MeV).
constexpr double kLargestEnergy = 20;

// Never returns, so code after a failed check can rely on the condition, as readDistribution does
// when it uses d after the null test.
[[noreturn]] void refuse(const std::string& file, int line, const std::string& problem) {
  throw workdir::FileError(file, line, problem);
}

// Running sums scaled to end at 1: weights 1 and 3 give 0.25 and 1.
std::vector<double> cumulativeOf(const std::vector<double>& weights, const std::string& file,
                                 int line) {
  std::vector<double> cumulative;
  double sum = 0;
  for (double weight : weights) {
    if (!(weight >= 0))
      refuse(file, line, "a source probability is negative; sp takes probabilities of 0 or more");
    sum += weight;
    cumulative.push_back(sum);
  }
  // Catches an empty list as well, for which back() below would have no element. Like the test
  // above, it is written as a negation so that NaN fails too.
  if (!(sum > 0))
    refuse(file, line, "the source probabilities add up to 0");
  for (double& value : cumulative)
    value /= sum;
  // The end is exactly 1 and uniform() stays below 1, so a search for a draw finds an entry.
  cumulative.back() = 1;
  return cumulative;
}

// Distribution N of the deck as `what` (the sdef keyword) uses it; `power`
// is the exponent of an sp -21 card without parameters.
SourceDistribution readDistribution(const geometry::DataCards& cards, int number,
                                    const std::string& what, double defaultExponent,
                                    const std::string& file, int line) {
  const geometry::Distribution* d = cards.distribution(number);
  const std::string name = what + " d" + std::to_string(number);
  if (!d || d->siLine == 0)
    refuse(file, line,
           name + ": distribution " + std::to_string(number) +
               " has no si card; the source takes si L or si H with its sp card");
  const int siLine = d->siLine;
  if (d->dsLine != 0)
    refuse(file, d->dsLine,
           "ds" + std::to_string(number) +
               ": dependent source distributions are not supported (si L and "
               "si H with sp are)");
  if (d->siOption != 'h' && d->siOption != 'l')
    refuse(file, siLine,
           "si" + std::to_string(number) + " " + std::string(1, d->siOption) +
               ": the source takes si L (discrete values) and si H (histogram "
               "bounds) only");
  if (d->values.empty())
    refuse(file, siLine, "si" + std::to_string(number) + " has no values");
  SourceDistribution out;
  out.values = d->values;
  // The line named in messages about probabilities; without an sp card it is that of the si card.
  const int spLine = d->spLine != 0 ? d->spLine : siLine;
  if (d->function != 0) {
    if (d->function != -21 || d->siOption != 'h' || d->values.size() != 2)
      refuse(file, spLine,
             "sp" + std::to_string(number) + " " + std::to_string(d->function) +
                 ": of the built-in functions only -21 (a power law over one si "
                 "H bin) is supported");
    out.kind = SourceDistribution::Kind::power;
    out.exponent = d->parameters.empty() ? defaultExponent : d->parameters.front();
    // A power above -1 keeps exponent + 1 positive, which sample divides by, and keeps the
    // integral finite from a lower bound of 0.
    if (!(out.exponent > -1) || !(d->values[0] >= 0) || !(d->values[1] > d->values[0]))
      refuse(file, spLine,
             "sp" + std::to_string(number) +
                 " -21: the power must be above -1 and the si bounds rising from 0 "
                 "or more");
    return out;
  }
  if (d->spLine == 0 && what == "rad" && d->siOption == 'h' && d->values.size() == 2) {
    // MCNP's default for a radius: -21 2, uniform in the volume.
    out.kind = SourceDistribution::Kind::power;
    out.exponent = defaultExponent;
    return out;
  }
  if (d->spLine == 0)
    refuse(file, siLine,
           "si" + std::to_string(number) + " has no sp card; the source needs its probabilities");
  if (d->spOption != 'd' && d->spOption != 'c')
    refuse(file, spLine,
           "sp" + std::to_string(number) + " " + std::string(1, d->spOption) +
               ": the source takes sp D (probabilities) and sp C (cumulative) "
               "only");
  std::vector<double> weights = d->probabilities;
  if (d->siOption == 'l') {
    if (weights.size() != d->values.size())
      refuse(file, spLine,
             "sp" + std::to_string(number) + " has " + std::to_string(weights.size()) +
                 " probabilities for " + std::to_string(d->values.size()) + " si L values");
    out.kind = SourceDistribution::Kind::discrete;
  } else {
    // A histogram: n + 1 bounds, n + 1 probabilities of which the first
    // (the bin below the first bound) is 0.
    if (d->values.size() < 2 || weights.size() != d->values.size() || weights.front() != 0)
      refuse(file, spLine,
             "sp" + std::to_string(number) +
                 " of an si H histogram takes one probability per bound, the "
                 "first 0");
    // Equal neighbours pass: a bin of zero width just returns its bound.
    for (std::size_t i = 1; i < d->values.size(); ++i)
      if (!(d->values[i] >= d->values[i - 1]))
        refuse(file, siLine, "si" + std::to_string(number) + " H: the bounds must not fall");
    // Leaves one weight per bin: bounds 0, 1, 3 with probabilities 0, 1, 3 keep the weights 1 and
    // 3.
    weights.erase(weights.begin());
    out.kind = SourceDistribution::Kind::histogram;
  }
  if (d->spOption == 'c') {
    // Turns cumulative values into single probabilities, from the back, so that each subtraction
    // still finds its predecessor unchanged: 0.2, 0.5, 1 become 0.2, 0.3, 0.5. A falling list
    // leaves a negative difference, which cumulativeOf refuses.
    for (std::size_t i = weights.size(); i-- > 1;)
      weights[i] -= weights[i - 1];
  }
  out.cumulative = cumulativeOf(weights, file, spLine);
  return out;
}

// A direction uniform over the sphere needs a uniform cosine, not a uniform polar angle: a draw of
// 0.8 gives mu = 0.6 and s = 0.8. The separate statements fix the order of the two draws, and the
// max keeps rounding from putting a negative number under the root.
Vec3 isotropic(RandomStream& random) {
  const double mu = 2 * random.uniform() - 1;
  const double phi = 2 * M_PI * random.uniform();
  const double s = std::sqrt(std::max(0.0, 1 - mu * mu));
  return {s * std::cos(phi), s * std::sin(phi), mu};
}

} // namespace

// Takes no random number for a fixed value, two for a histogram and one for the other kinds, so a
// change here shifts the later draws of the history.
double SourceDistribution::sample(RandomStream& random) const {
  switch (kind) {
  case Kind::fixed:
    return values.front();
  case Kind::discrete: {
    const double u = random.uniform();
    // Finds the first entry above u: with 0.25 and 1, a draw of 0.1 picks the first value and 0.6
    // the second. A value of probability 0 repeats the entry before it and is passed over.
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u);
    return values[std::min<std::size_t>(at - cumulative.begin(), values.size() - 1)];
  }
  case Kind::histogram: {
    const double u = random.uniform();
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u);
    // There is one entry fewer in cumulative than in values, so bin + 1 below is still a valid
    // bound.
    const std::size_t bin = std::min<std::size_t>(at - cumulative.begin(), cumulative.size() - 1);
    // A second draw places the point evenly within the bin: for a bin from 1 to 3, a draw of 0.5
    // gives 2.
    return values[bin] + random.uniform() * (values[bin + 1] - values[bin]);
  }
  case Kind::power: {
    // Inverts the integral of x^exponent between the two bounds. For exponent 2 from 0 to 10, k1
    // is 3 and high is 1000; a draw of 0.125 gives the cube root of 125, which is 5.
    const double k1 = exponent + 1;
    const double low = std::pow(values[0], k1), high = std::pow(values[1], k1);
    return std::pow(low + random.uniform() * (high - low), 1 / k1);
  }
  }
  return 0;
}

double SourceDistribution::mean() const {
  switch (kind) {
  case Kind::fixed:
    return values.front();
  case Kind::discrete: {
    double sum = 0, below = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // The difference of neighbouring entries gives back the single probability: values 1 and 2
      // with 0.25 and 1 give 1 * 0.25 + 2 * 0.75 = 1.75.
      sum += values[i] * (cumulative[i] - below);
      below = cumulative[i];
    }
    return sum;
  }
  case Kind::histogram: {
    double sum = 0, below = 0;
    for (std::size_t i = 0; i < cumulative.size(); ++i) {
      // Each bin counts with its midpoint, the mean of the even spread that sample uses: bounds 0,
      // 1, 3 with 0.25 and 1 give 0.125 + 1.5 = 1.625.
      sum += 0.5 * (values[i] + values[i + 1]) * (cumulative[i] - below);
      below = cumulative[i];
    }
    return sum;
  }
  case Kind::power: {
    const double k1 = exponent + 1, k2 = exponent + 2;
    const double a = values[0], b = values[1];
    // The ratio of the integrals of x^(exponent + 1) and x^exponent. For exponent 2 from 0 to 10
    // it is 3/4 * 10000 / 1000 = 7.5.
    return k1 / k2 * (std::pow(b, k2) - std::pow(a, k2)) / (std::pow(b, k1) - std::pow(a, k1));
  }
  }
  return 0;
}

// For a histogram or a power law this is the upper bound, and a discrete value counts even if its
// probability is 0. The constructor has made sure that there is at least one value.
double Source::largestEnergy() const {
  return *std::max_element(energy_.values.begin(), energy_.values.end());
}

Source::Source(const geometry::DataCards& cards, const geometry::Model& model,
               const std::string& file) {
  if (!cards.source)
    refuse(file, 0, "the deck has no sdef card; photonrun needs a source");
  const geometry::SourceCard& sdef = *cards.source;
  // A keyword outside the list stops the run, since skipping it would transport another source
  // than the deck describes.
  for (const geometry::SourceEntry& entry : sdef.entries)
    if (std::find(std::begin(kTaken), std::end(kTaken), entry.keyword) == std::end(kTaken))
      refuse(file, entry.line,
             "sdef " + entry.keyword +
                 ": not supported; the source takes par, pos, erg, cel, rad "
                 "and wgt");
  for (const geometry::SourceEntry& entry : sdef.entries)
    if (entry.distribution != 0 && entry.keyword != "erg" && entry.keyword != "rad")
      refuse(file, entry.line,
             "sdef " + entry.keyword + " d" + std::to_string(entry.distribution) +
                 ": only erg and rad may be sampled from a distribution");

  const geometry::SourceEntry* par = sdef.entry("par");
  if (!par || !sdef.particle || *sdef.particle != 'p')
    refuse(file, par ? par->line : sdef.line,
           "sdef par " + (par ? par->word : std::string("(none: neutrons)")) +
               ": photonrun transports photons only (par=2 or par=p)");

  if (sdef.entry("pos") && !sdef.position)
    refuse(file, sdef.entry("pos")->line, "sdef pos takes three numbers x y z");
  // Without a pos entry the source sits at the origin.
  position_ = sdef.position.value_or(Vec3{});

  if (const geometry::SourceEntry* cel = sdef.entry("cel")) {
    if (!sdef.cell)
      refuse(file, cel->line, "sdef cel takes one cell number");
    cell_ = model.cellIndex(*sdef.cell);
    if (cell_ < 0)
      refuse(file, cel->line, "sdef cel " + std::to_string(*sdef.cell) + ": no such cell");
  }

  const geometry::SourceEntry* erg = sdef.entry("erg");
  if (!erg) {
    energy_.values = {14}; // MCNP's default source energy
  } else if (erg->distribution != 0) {
    energy_ = readDistribution(cards, erg->distribution, "erg", 0, file, erg->line);
  } else if (sdef.energy) {
    energy_.values = {*sdef.energy};
  } else {
    refuse(file, erg->line, "sdef erg takes an energy in MeV or a distribution dN");
  }
  // Covers single energies, discrete values and bounds alike, and refuses NaN. Values down to 0
  // pass: a photon drawn below the cutoff is ended by the transport loop, which books its energy
  // under cutoff.
  for (double e : energy_.values)
    if (!(e >= 0) || e > kLargestEnergy)
      refuse(file, erg ? erg->line : sdef.line,
             "sdef erg: a source energy of " + std::to_string(e) +
                 " MeV; photonrun transports photons from 0.001 to 20 MeV");

  if (const geometry::SourceEntry* rad = sdef.entry("rad")) {
    // From here on pos is the centre of a sphere, and sample adds a random offset to it.
    sphere_ = true;
    if (rad->distribution != 0) {
      radius_ = readDistribution(cards, rad->distribution, "rad", 2, file, rad->line);
    } else if (rad->values.size() == 1 && rad->values[0] >= 0) {
      // A single radius: a point on that sphere.
      radius_.values = {rad->values[0]};
    } else {
      refuse(file, rad->line, "sdef rad takes a radius in cm or a distribution dN");
    }
    for (double r : radius_.values)
      if (!(r >= 0))
        refuse(file, rad->line, "sdef rad: a radius must not be negative");
  }

  if (const geometry::SourceEntry* wgt = sdef.entry("wgt")) {
    if (!sdef.weight || !(*sdef.weight > 0))
      refuse(file, wgt->line, "sdef wgt takes a weight above 0");
    weight_ = *sdef.weight;
  }

  // Checked for a point source alone. With a radius the centre may lie outside the cell, because
  // sample tests the drawn points themselves.
  if (cell_ >= 0 && !sphere_ && !geometry::cellContains(model, cell_, position_))
    refuse(file, sdef.line,
           "the source position lies outside sdef cel " +
               std::to_string(model.cells[cell_].number));
}

SourceParticle Source::sample(RandomStream& random, const geometry::Model& model) const {
  SourceParticle particle;
  particle.weight = weight_;
  // Stays negative when sdef names no cell; the transport then looks the cell up from the
  // position.
  particle.cell = cell_;
  for (int attempt = 0;; ++attempt) {
    particle.position = position_;
    if (sphere_) {
      const double r = radius_.sample(random);
      particle.position += r * isotropic(random);
    }
    // Rejecting points outside the cell leaves the accepted ones spread as the sphere's
    // distribution is within the cell. A fixed point or a source without a cell passes at the
    // first attempt.
    if (cell_ < 0 || !sphere_ || geometry::cellContains(model, cell_, particle.position))
      break;
    // Ends the search when sphere and cell hardly overlap or do not overlap, which would otherwise
    // loop forever.
    if (attempt == 1000000)
      throw std::runtime_error("no source point in cell " +
                               std::to_string(model.cells[cell_].number) +
                               " after a million tries");
  }
  // Drawn after the position is accepted, so rejected points cost no energy or direction draws.
  // Reordering these draws would change the histories that a given seed produces.
  particle.energy = energy_.sample(random);
  particle.direction = isotropic(random);
  return particle;
}

} // namespace transport
