// Photon cross sections per atom from their sources, and the per-material
// table the transport looks them up in.

#include "transport/cross_sections.h"

#include "xraylib_call.h"

#include <algorithm>
#include <cmath>

namespace transport {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double classicalRadius2 = 0.0794077; // r_e^2 in barn

// xraylib tabulates photoabsorption, coherent and incoherent scattering up to
// 800 keV. Above, coherent scattering continues on the log-log line through
// xraylib's values at 600 and 800 keV; photoabsorption follows the energy
// dependence of Sauter's relativistic K-shell cross section (Ann. Phys.
// (Leipzig) 11, 454 (1931)), scaled to xraylib's value at 800 keV: its fall
// flattens from E^-2.4 near 800 keV to E^-1, which a straight log-log line
// misses (for lead at 2 MeV by half).
constexpr double xraylibTop = 0.8;   // MeV
constexpr double xraylibSlope = 0.6; // MeV, the second point of the log-log line

// Sauter's K-shell photoabsorption without its constant factors, binding
// neglected (the photoelectron's total energy is m c^2 + E).
double sauterShape(double energy) {
  const double k = energy / electronMass;
  const double gamma = 1 + k;
  const double beta = std::sqrt(1 - 1 / (gamma * gamma));
  const double bg = beta * gamma;
  return bg * bg * bg / std::pow(k, 5) *
         (4.0 / 3 + gamma * (gamma - 2) / (gamma + 1) *
                        (1 - std::log((1 + beta) / (1 - beta)) / (2 * beta * gamma * gamma)));
}

double photoabsorption(int z, double energy) {
  if (energy <= xraylibTop)
    return xraylibCall("CSb_Photo", CSb_Photo, z, energy * 1e3);
  return xraylibCall("CSb_Photo", CSb_Photo, z, xraylibTop * 1e3) * sauterShape(energy) /
         sauterShape(xraylibTop);
}

double coherentScattering(int z, double energy) {
  if (energy <= xraylibTop)
    return xraylibCall("CSb_Rayl", CSb_Rayl, z, energy * 1e3);
  const double top = xraylibCall("CSb_Rayl", CSb_Rayl, z, xraylibTop * 1e3);
  const double below = xraylibCall("CSb_Rayl", CSb_Rayl, z, xraylibSlope * 1e3);
  const double slope = std::log(top / below) / std::log(xraylibTop / xraylibSlope);
  return top * std::pow(energy / xraylibTop, slope);
}

// Grid: equal log steps from 1 keV to 20 MeV, and points close to every
// absorption edge on both sides, where xraylib's photoabsorption jumps.
constexpr int gridPoints = 2400;
constexpr int buckets = 4096;
constexpr int edgeShells[] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL,
                              M2_SHELL, M3_SHELL, M4_SHELL, M5_SHELL};

std::vector<double> energyGrid(const Material& material) {
  std::vector<double> grid;
  const double logLow = std::log(lowestEnergy), logHigh = std::log(highestEnergy);
  for (int i = 0; i < gridPoints; ++i)
    grid.push_back(std::exp(logLow + (logHigh - logLow) * i / (gridPoints - 1)));
  grid.front() = lowestEnergy;
  grid.back() = highestEnergy;
  // The thresholds of pair production in the nuclear and the electron field.
  grid.push_back(2 * electronMass);
  grid.push_back(4 * electronMass);
  for (const ElementShare& e : material.elements)
    for (int shell : edgeShells) {
      xrl_error* error = nullptr;
      const double edge = EdgeEnergy(e.z, shell, &error) * 1e-3;
      if (error) { // a shell this element does not have
        xrl_error_free(error);
        continue;
      }
      if (edge <= lowestEnergy * 1.01 || edge >= highestEnergy)
        continue;
      for (double offset : {1e-2, 3e-3, 1e-3, 3e-4, 1e-4, 3e-5, 1e-5, 1e-6}) {
        grid.push_back(edge * (1 - offset));
        grid.push_back(edge * (1 + offset));
      }
      grid.push_back(edge);
    }
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  return grid;
}

// The Klein-Nishina distribution per unit cos(theta) without its constant
// factor (pi r_e^2): r^2 (r + 1/r - sin^2 theta), r = E'/E.
double kleinNishinaShape(double k, double mu) {
  const double ratio = 1 / (1 + k * (1 - mu));
  return ratio * ratio * (ratio + 1 / ratio - (1 - mu * mu));
}

// The integral over cos(theta) of the Klein-Nishina shape times S(x, Z)/Z,
// which the sampling of an element's incoherent scattering draws from, and
// the mean energy of the scattered photon; integrated in ln(E/E'), where
// the forward peak of high energies is smooth.
struct IncoherentIntegrals {
  double norm = 0;
  double meanEnergy = 0;
};

IncoherentIntegrals incoherentIntegrals(const ElementData& element, double energy) {
  constexpr int steps = 128;
  const double k = energy / electronMass;
  const double xScale = energy / hcMeVAngstrom;
  const double top = std::log1p(2 * k);
  double weight = 0, weightedRatio = 0;
  for (int i = 0; i < steps; ++i) {
    const double eta = std::exp(top * (i + 0.5) / steps); // E / E'
    const double mu = std::fmax(-1.0, 1 - (eta - 1) / k);
    // d mu = d eta / k = eta d(ln eta) / k
    const double w = kleinNishinaShape(k, mu) *
                     element.incoherentFunction(xScale * std::sqrt(0.5 * (1 - mu))) * eta;
    weight += w;
    weightedRatio += w / eta;
  }
  IncoherentIntegrals result;
  result.norm = weight * top / steps / k;
  result.meanEnergy = weight > 0 ? energy * weightedRatio / weight : energy;
  return result;
}

// Zero is stored as the log of 1e-300 and read back as zero.
constexpr double logOfZero = -690.8;

double logOf(double value) {
  return value > 1e-300 ? std::log(value) : logOfZero;
}

constexpr int processCount = 4;

double partOf(const PartialCrossSections& s, int process) {
  switch (process) {
  case 0:
    return s.photoelectric;
  case 1:
    return s.coherent;
  case 2:
    return s.incoherent;
  default:
    return s.pair;
  }
}

} // namespace

double kleinNishina(double energy) {
  const double k = energy / electronMass;
  const double l = std::log1p(2 * k);
  const double a = 1 + 2 * k;
  if (k < 1e-3) // the series about the Thomson limit, to avoid cancellation
    return 8 * pi / 3 * classicalRadius2 * (1 - 2 * k + 5.2 * k * k);
  return 2 * pi * classicalRadius2 *
         ((1 + k) / (k * k) * (2 * (1 + k) / a - l / k) + l / (2 * k) - (1 + 3 * k) / (a * a));
}

namespace {

// Above 800 keV the Klein-Nishina cross section of Z free electrons times
// 1 - d (0.8 MeV / E)^p: d is xraylib's binding deficit at 800 keV (1 % for
// lead), p the power of its fall from 600 to 800 keV, so the cross section
// is continuous and tends to Z free electrons.
double incoherentScattering(int z, double energy) {
  if (energy <= xraylibTop)
    return xraylibCall("CSb_Compt", CSb_Compt, z, energy * 1e3);
  auto deficit = [z](double e) {
    return 1 - xraylibCall("CSb_Compt", CSb_Compt, z, e * 1e3) / (z * kleinNishina(e));
  };
  const double top = deficit(xraylibTop), below = deficit(xraylibSlope);
  double power = 1;
  if (top * below > 0 && std::fabs(below) > std::fabs(top))
    power = std::log(below / top) / std::log(xraylibTop / xraylibSlope);
  return z * kleinNishina(energy) * (1 - top * std::pow(xraylibTop / energy, power));
}

} // namespace

PartialCrossSections atomicCrossSections(int z, double energy) {
  PartialCrossSections s;
  s.photoelectric = photoabsorption(z, energy);
  s.coherent = coherentScattering(z, energy);
  s.incoherent = incoherentScattering(z, energy);
  s.pair = pairProduction(z, energy);
  return s;
}

CrossSectionTable::CrossSectionTable(const Material& material)
    : material_(material), energies_(energyGrid(material)) {
  const std::size_t n = energies_.size();
  const std::size_t elementCount = material.elements.size();
  for (const ElementShare& e : material.elements)
    elements_.emplace_back(e.z);
  logEnergies_.resize(n);
  std::vector<double> logPartial[processCount], logTotal(n), logHeating(n);
  processShares_.resize(n * processCount);
  logIncoherentNorm_.resize(n * elementCount);
  logCoherentNorm_.resize(n * elementCount);
  for (int p = 0; p < processCount; ++p) {
    logPartial[p].resize(n);
    elementShares_[p].resize(n * elementCount);
  }

  std::vector<PartialCrossSections> perElement(elementCount);
  for (std::size_t i = 0; i < n; ++i) {
    const double energy = energies_[i];
    logEnergies_[i] = std::log(energy);
    PartialCrossSections sum;
    double heating = 0;
    for (std::size_t j = 0; j < elementCount; ++j) {
      const ElementData& data = elements_[j];
      // Macroscopic: atoms/(barn cm) times barn.
      const double atoms = material.atomDensity * material.elements[j].atomFraction;
      PartialCrossSections s = atomicCrossSections(data.z(), energy);
      s.photoelectric *= atoms;
      s.coherent *= atoms;
      s.incoherent *= atoms;
      s.pair *= atoms;
      perElement[j] = s;
      const IncoherentIntegrals incoherent = incoherentIntegrals(data, energy);
      const double x2max = (energy / hcMeVAngstrom) * (energy / hcMeVAngstrom);
      logIncoherentNorm_[i * elementCount + j] = logOf(incoherent.norm);
      logCoherentNorm_[i * elementCount + j] =
          logOf(2 / x2max * data.thomsonWeightedIntegral(x2max));
      sum.photoelectric += s.photoelectric;
      sum.coherent += s.coherent;
      sum.incoherent += s.incoherent;
      sum.pair += s.pair;
      const double fluorescence =
          energy > data.kEdge() ? data.kShare() * data.kYield() * data.meanKLineEnergy() : 0;
      heating += s.photoelectric * (energy - fluorescence) +
                 s.incoherent * (energy - incoherent.meanEnergy) +
                 s.pair * (energy - 2 * electronMass);
    }
    logTotal[i] = logOf(sum.total());
    double running = 0;
    for (int p = 0; p < processCount; ++p) {
      running += partOf(sum, p) / sum.total();
      processShares_[i * processCount + p] = running;
    }
    processShares_[i * processCount + processCount - 1] = 1;
    if (sum.pair <= 0) // below the threshold: never pair production
      processShares_[i * processCount + processCount - 2] = 1;
    logHeating[i] = logOf(heating);
    for (int p = 0; p < processCount; ++p) {
      logPartial[p][i] = logOf(partOf(sum, p));
      const double total = partOf(sum, p);
      double running = 0;
      for (std::size_t j = 0; j < elementCount; ++j) {
        running +=
            total > 0 ? partOf(perElement[j], p) / total : 1.0 / static_cast<double>(elementCount);
        elementShares_[p][i * elementCount + j] = running;
      }
      elementShares_[p][i * elementCount + elementCount - 1] = 1;
    }
  }

  for (int p = 0; p < processCount; ++p)
    partial_[p] = columnOf(logPartial[p]);
  total_ = columnOf(logTotal);
  heating_ = columnOf(logHeating);

  inverseWidths_.resize(n);
  for (std::size_t i = 0; i + 1 < n; ++i)
    inverseWidths_[i] = 1 / (logEnergies_[i + 1] - logEnergies_[i]);

  // Each bucket of equal log-energy width starts at the grid interval that
  // holds its lower end.
  bucketScale_ = buckets / (logEnergies_.back() - logEnergies_.front());
  bucketStart_.resize(buckets + 1);
  int interval = 0;
  for (int b = 0; b <= buckets; ++b) {
    const double logE = logEnergies_.front() + b / bucketScale_;
    while (interval + 2 < static_cast<int>(n) && logEnergies_[interval + 1] <= logE)
      ++interval;
    bucketStart_[b] = interval;
  }
}

CrossSectionTable::Point CrossSectionTable::locate(double energy) const {
  const int last = static_cast<int>(logEnergies_.size()) - 2;
  // Not-a-number reads as the lowest energy, like anything below it.
  const double inRange =
      energy > energies_.front() ? std::min(energy, energies_.back()) : energies_.front();
  const double logE = std::log(inRange);
  const int bucket = std::clamp(static_cast<int>((logE - logEnergies_.front()) * bucketScale_), 0,
                                static_cast<int>(bucketStart_.size()) - 1);
  int i = bucketStart_[bucket];
  // A bucket is narrower than the equal steps, so one step at most, taken
  // without a branch; only near an edge's close points may more follow.
  i += static_cast<int>(i < last) & static_cast<int>(logEnergies_[i + 1] <= logE);
  while (i < last && logEnergies_[i + 1] <= logE)
    ++i;
  Point point;
  point.index = i;
  point.t = std::clamp((logE - logEnergies_[i]) * inverseWidths_[i], 0.0, 1.0);
  return point;
}

namespace {

// exp(y); for the small y of one grid interval (|y| < 0.05) by its series
// to y^4, exact to 3e-9.
double expOfStep(double y) {
  if (std::fabs(y) < 0.05)
    return 1 + y * (1 + y * (0.5 + y * (1.0 / 6 + y * (1.0 / 24))));
  return std::exp(y);
}

} // namespace

double CrossSectionTable::interpolate(const Column& column, Point point) {
  const std::size_t i = static_cast<std::size_t>(point.index);
  return column.start[i] * expOfStep(point.t * column.logStep[i]);
}

CrossSectionTable::Column CrossSectionTable::columnOf(const std::vector<double>& logs) {
  Column column;
  const std::size_t n = logs.size();
  column.start.assign(n, 0);
  column.logStep.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (logs[i] <= logOfZero || (i + 1 < n && logs[i + 1] <= logOfZero))
      continue;
    column.start[i] = std::exp(logs[i]);
    column.logStep[i] = i + 1 < n ? logs[i + 1] - logs[i] : 0;
  }
  return column;
}

double CrossSectionTable::total(Point point) const {
  return interpolate(total_, point);
}

PartialCrossSections CrossSectionTable::partials(Point point) const {
  PartialCrossSections s;
  s.photoelectric = interpolate(partial_[0], point);
  s.coherent = interpolate(partial_[1], point);
  s.incoherent = interpolate(partial_[2], point);
  s.pair = interpolate(partial_[3], point);
  return s;
}

double CrossSectionTable::heating(Point point) const {
  return interpolate(heating_, point);
}

Process CrossSectionTable::sampleProcess(Point point, double random) const {
  const double* lo = &processShares_[static_cast<std::size_t>(point.index) * processCount];
  const double* hi = lo + processCount;
  for (int p = 0; p < processCount - 1; ++p) {
    if (random < lo[p] + point.t * (hi[p] - lo[p]))
      return static_cast<Process>(p);
  }
  // Pair production, unless its cross section is zero at either end of the
  // interval (the share before it is then exactly 1 there), as partials()
  // takes it: below the threshold and in the interval that starts at it.
  return lo[processCount - 2] < 1 && hi[processCount - 2] < 1 ? Process::pair : Process::incoherent;
}

double CrossSectionTable::scatteringDensity(Process process, Point point, double energy,
                                            double mu) const {
  if (process != Process::incoherent && process != Process::coherent)
    return 0;
  mu = std::clamp(mu, -1.0, 1.0);
  const int p = static_cast<int>(process);
  const std::size_t count = elements_.size();
  const double* lo = &elementShares_[p][static_cast<std::size_t>(point.index) * count];
  const double* hi = lo + count;
  const std::vector<double>& logNorms =
      process == Process::incoherent ? logIncoherentNorm_ : logCoherentNorm_;
  const double xScale = energy / hcMeVAngstrom;
  const double x2 = xScale * xScale * 0.5 * (1 - mu);
  const double shape = process == Process::incoherent ? kleinNishinaShape(energy / electronMass, mu)
                                                      : 0.5 * (1 + mu * mu);
  double density = 0, previous = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const double cumulative = lo[j] + point.t * (hi[j] - lo[j]);
    const double share = cumulative - previous;
    previous = cumulative;
    if (share <= 0)
      continue;
    const double a = logNorms[static_cast<std::size_t>(point.index) * count + j];
    const double b = logNorms[static_cast<std::size_t>(point.index + 1) * count + j];
    const double norm = std::exp(a + point.t * (b - a));
    const ElementData& element = elements_[j];
    const double angular = process == Process::incoherent
                               ? element.incoherentFunction(std::sqrt(x2))
                               : element.formFactorSquared(x2);
    density += share * shape * angular / norm;
  }
  return density;
}

int CrossSectionTable::sampleElement(Process process, Point point, double random) const {
  const int count = static_cast<int>(elements_.size());
  if (count == 1)
    return 0;
  const std::vector<double>& shares = elementShares_[static_cast<int>(process)];
  const double* lo = &shares[static_cast<std::size_t>(point.index) * count];
  const double* hi = lo + count;
  for (int j = 0; j < count - 1; ++j)
    if (random < lo[j] + point.t * (hi[j] - lo[j]))
      return j;
  return count - 1;
}

} // namespace transport
