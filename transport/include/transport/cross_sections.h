#pragma once

// Photon cross sections from 1 keV to 20 MeV. Per atom, from their sources
// (xraylib below 800 keV, the Klein-Nishina formula, log-log continuation and
// a pair-production formula above: doc/photon-physics.md), and per material
// as a table built once per problem: a log energy grid with the absorption
// edges on both sides, looked up with one index computation and a short scan,
// values interpolated log-log. No xraylib call is made by a lookup.
//
// Energies are in MeV.

#include "transport/element_data.h"
#include "transport/material.h"

#include <vector>

namespace transport {

constexpr double lowestEnergy = 1e-3;       // MeV, the transport's cutoff
constexpr double highestEnergy = 20.0;      // MeV
constexpr double electronMass = 0.51099895; // MeV

enum class Process { photoelectric, coherent, incoherent, pair };

// Cross sections of the four processes: per atom (barn) or per material
// (1/cm) as the function returning them says.
struct PartialCrossSections {
  double photoelectric = 0;
  double coherent = 0;
  double incoherent = 0;
  double pair = 0;
  double total() const { return photoelectric + coherent + incoherent + pair; }
};

// Element z's cross sections per atom (barn) at `energy`, from the sources
// (xraylib calls: slow, for building tables and for checks).
PartialCrossSections atomicCrossSections(int z, double energy);

// The Klein-Nishina cross section per free electron (barn).
double kleinNishina(double energy);

// Pair production per atom in the fields of the nucleus and of the atomic
// electrons (barn); 0 below 2 m c^2.
double pairProduction(int z, double energy);

class CrossSectionTable {
public:
  // Tabulates the material (composition and density) once.
  explicit CrossSectionTable(const Material& material);

  // Where an energy lies on the grid, so that several values at one energy
  // cost one search. Energies outside 1 keV .. 20 MeV are taken at the ends.
  struct Point {
    int index = 0; // grid interval [index, index + 1]
    double t = 0;  // position in it, in log energy, 0 .. 1
  };
  Point locate(double energy) const;

  // Macroscopic cross sections (1/cm).
  double total(double energy) const { return total(locate(energy)); }
  double total(Point point) const;
  PartialCrossSections partials(Point point) const;

  // Energy given to charged particles per unit track length (MeV/cm): the
  // sum over processes of the cross section times E minus the mean photon
  // energy leaving the collision (photoelectric: the mean K fluorescence
  // energy; incoherent: the mean scattered energy of the S-corrected
  // Klein-Nishina distribution; pair: 2 m c^2; coherent: all of it).
  double heating(Point point) const;
  double heating(double energy) const { return heating(locate(energy)); }

  // The process of a collision, chosen by the partial cross sections with
  // `random` uniform in (0, 1) (their shares interpolated linearly between
  // grid points: no exponential).
  Process sampleProcess(Point point, double random) const;

  // The element struck in a collision of the given process: an index into
  // material().elements and elementData(), chosen by the elements' shares of
  // that process's cross section, with `random` uniform in (0, 1).
  int sampleElement(Process process, Point point, double random) const;

  // The probability density per unit cos(theta) of the scattering angle of
  // an incoherent or coherent collision at `energy` (and `point`, its
  // place on the grid): the distribution the collision sampling draws from,
  // over the material's elements by their shares of the process; 0 for the
  // absorbing processes. For the point detectors' next-event estimate.
  double scatteringDensity(Process process, Point point, double energy, double mu) const;

  const Material& material() const { return material_; }
  const ElementData& elementData(int index) const { return elements_[index]; }
  // The grid's energies (MeV), increasing.
  const std::vector<double>& energies() const { return energies_; }

private:
  Material material_;
  std::vector<ElementData> elements_;
  std::vector<double> energies_, logEnergies_;
  std::vector<double> inverseWidths_; // 1 / (log E(i+1) - log E(i))
  // A quantity on the grid, interpolated log-log: its value at the start of
  // each interval and the change of its logarithm across it (both 0 where
  // the quantity is 0 at either end: below a threshold).
  struct Column {
    std::vector<double> start, logStep;
  };
  // The macroscopic values per process (photoelectric, coherent,
  // incoherent, pair), the total and the heating.
  Column partial_[4], total_, heating_;
  static Column columnOf(const std::vector<double>& logs);
  static double interpolate(const Column& column, Point point);
  // Per grid point, the cumulative shares of the four processes.
  std::vector<double> processShares_;
  // Per process, per grid point, the cumulative shares of the elements
  // (elements_.size() values per point).
  std::vector<double> elementShares_[4];
  // Per grid point, per element, the logarithm of the integral over
  // cos(theta) of the unnormalised angular distribution each samples.
  std::vector<double> logIncoherentNorm_, logCoherentNorm_;
  // The first grid interval of each of the equal log-energy buckets.
  std::vector<int> bucketStart_;
  double bucketScale_ = 0;
};

} // namespace transport
