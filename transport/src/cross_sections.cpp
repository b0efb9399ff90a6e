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
// dependence of Sauter's relativistic K-shell cross section (Ann. Phys. 403,
// 454 (1931)), scaled to xraylib's value at 800 keV: its fall flattens from
// E^-2.4 near 800 keV to E^-1, which a straight log-log line misses (for
// lead at 2 MeV by half).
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

// The mean energy of the photon leaving an incoherent scattering: the
// Klein-Nishina distribution times S(x, Z)/Z, integrated over cos(theta).
double meanIncoherentEnergy(const ElementData& element, double energy) {
  constexpr int steps = 256;
  const double k = energy / electronMass;
  const double xScale = energy / hcMeVAngstrom;
  double weight = 0, weightedEnergy = 0;
  for (int i = 0; i < steps; ++i) {
    const double mu = -1 + 2 * (i + 0.5) / steps;
    const double ratio = 1 / (1 + k * (1 - mu)); // E'/E
    const double kn = ratio * ratio * (ratio + 1 / ratio - (1 - mu * mu));
    const double w = kn * element.incoherentFunction(xScale * std::sqrt(0.5 * (1 - mu)));
    weight += w;
    weightedEnergy += w * ratio * energy;
  }
  return weight > 0 ? weightedEnergy / weight : energy;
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

PartialCrossSections atomicCrossSections(int z, double energy) {
  PartialCrossSections s;
  s.photoelectric = photoabsorption(z, energy);
  s.coherent = coherentScattering(z, energy);
  s.incoherent = energy <= xraylibTop ? xraylibCall("CSb_Compt", CSb_Compt, z, energy * 1e3)
                                      : z * kleinNishina(energy);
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
  logTotal_.resize(n);
  logHeating_.resize(n);
  processShares_.resize(n * processCount);
  for (int p = 0; p < processCount; ++p) {
    logPartial_[p].resize(n);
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
      sum.photoelectric += s.photoelectric;
      sum.coherent += s.coherent;
      sum.incoherent += s.incoherent;
      sum.pair += s.pair;
      const double fluorescence =
          energy > data.kEdge() ? data.kShare() * data.kYield() * data.meanKLineEnergy() : 0;
      heating += s.photoelectric * (energy - fluorescence) +
                 s.incoherent * (energy - meanIncoherentEnergy(data, energy)) +
                 s.pair * (energy - 2 * electronMass);
    }
    logTotal_[i] = logOf(sum.total());
    double running = 0;
    for (int p = 0; p < processCount; ++p) {
      running += partOf(sum, p) / sum.total();
      processShares_[i * processCount + p] = running;
    }
    processShares_[i * processCount + processCount - 1] = 1;
    if (sum.pair <= 0) // below the threshold: never pair production
      processShares_[i * processCount + processCount - 2] = 1;
    logHeating_[i] = logOf(heating);
    for (int p = 0; p < processCount; ++p) {
      logPartial_[p][i] = logOf(partOf(sum, p));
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
  while (i < last && logEnergies_[i + 1] <= logE)
    ++i;
  Point point;
  point.index = i;
  point.t = std::clamp((logE - logEnergies_[i]) * inverseWidths_[i], 0.0, 1.0);
  return point;
}

namespace {

double interpolate(const std::vector<double>& logValues, CrossSectionTable::Point point) {
  const double a = logValues[point.index], b = logValues[point.index + 1];
  if (a <= logOfZero || b <= logOfZero) // below a threshold
    return 0;
  return std::exp(a + point.t * (b - a));
}

} // namespace

double CrossSectionTable::total(Point point) const {
  return interpolate(logTotal_, point);
}

PartialCrossSections CrossSectionTable::partials(Point point) const {
  PartialCrossSections s;
  s.photoelectric = interpolate(logPartial_[0], point);
  s.coherent = interpolate(logPartial_[1], point);
  s.incoherent = interpolate(logPartial_[2], point);
  s.pair = interpolate(logPartial_[3], point);
  return s;
}

double CrossSectionTable::heating(Point point) const {
  return interpolate(logHeating_, point);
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
