// Pair production per atom, in the field of the nucleus and of the atomic
// electrons (doc/photon-physics.md gives the sources and the accuracy).
//
// Nucleus: the Born-approximation (Bethe-Heitler) total cross section for an
// unscreened point nucleus in Maximon's closed forms (J. Res. NBS 72B, 79
// (1968)): his expansion near threshold below 4 m c^2 and his high-energy
// series above (the two agree at 4 m c^2 to four digits); times the
// reduction by atomic screening, the ratio of the extreme-relativistic
// Bethe-Heitler energy spectrum integrated with the Thomas-Fermi screening
// functions (Butcher and Messel, Nucl. Phys. 20, 15 (1960)) to the same
// spectrum unscreened (at most 1); corrected for the nuclear Coulomb field,
// which the Born approximation leaves out, in proportion to f(Z) of Davies,
// Bethe and Maximon (Phys. Rev. 93, 788 (1954)): above 4.8 MeV their
// high-energy correction -(28/9) f(Z), reached only slowly, weighted by
// 0.37 ln(E / 4.8 MeV) clamped to 1; below, where the field raises the
// cross section of heavy elements, a factor
// 1 + 25.6 f(Z) (exp(-1.2 E / MeV) - exp(-1.2 * 4.8)). The energy dependence
// of both is empirical, fitted to the NIST lead totals from 2 to 20 MeV;
// f(Z) ~ (alpha Z)^2 leaves light elements nearly untouched (oxygen:
// f = 0.003, lead 0.33).
// Electrons (triplet production, threshold 4 m c^2): Z times the same Born
// cross section for unit charge, times (1 - 4 m c^2 / E)^1.5 for the
// electron's recoil near threshold.

#include "transport/cross_sections.h"

#include <cmath>

namespace transport {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double fineStructure = 7.2973525693e-3;
constexpr double classicalRadius2 = 0.0794077; // r_e^2 in barn
constexpr double zeta3 = 1.2020569031595943;

// Unscreened Born pair cross section of a point charge, in units of
// alpha r_e^2 Z^2; k is the photon energy in units of m c^2.
double bornPair(double k) {
  if (k <= 2)
    return 0;
  if (k < 4) {
    const double e = (2 * k - 4) / (2 + k + 2 * std::sqrt(2 * k));
    const double r = (k - 2) / k;
    return 2 * pi / 3 * r * r * r *
           (1 + e / 2 + 23.0 / 40 * e * e + 11.0 / 60 * e * e * e + 29.0 / 960 * e * e * e * e);
  }
  const double l = std::log(2 * k);
  const double q2 = 4 / (k * k);
  return 28.0 / 9 * l - 218.0 / 27 +
         q2 * (6 * l - 3.5 + 2.0 / 3 * l * l * l - l * l - pi * pi / 3 * l + 2 * zeta3 +
               pi * pi / 6) -
         q2 * q2 * (3.0 / 16 * l + 1.0 / 8) - q2 * q2 * q2 * (29.0 / 2304 * l - 77.0 / 13824);
}

// The extreme-relativistic spectrum integrated over the positron's share of
// the energy, screened (Thomas-Fermi) or not, in units of alpha r_e^2 Z^2.
double relativisticPair(int z, double k, bool screened) {
  constexpr int steps = 64;
  const double lo = 1 / k, hi = 1 - 1 / k;
  const double logZ3 = std::log(static_cast<double>(z)) / 3;
  const double screenScale = 136 / std::cbrt(static_cast<double>(z));
  double sum = 0;
  for (int i = 0; i < steps; ++i) {
    const double e = lo + (hi - lo) * (i + 0.5) / steps;
    const double ee = e * (1 - e);
    double phi1, phi2;
    if (screened) {
      const double d = screenScale / (k * ee);
      if (d <= 1) {
        phi1 = 20.867 - 3.242 * d + 0.625 * d * d;
        phi2 = 20.209 - 1.930 * d - 0.086 * d * d;
      } else {
        phi1 = phi2 = 21.12 - 4.184 * std::log(d + 0.952);
      }
      phi1 = phi1 / 4 - logZ3;
      phi2 = phi2 / 4 - logZ3;
    } else {
      phi1 = phi2 = std::log(2 * k * ee) - 0.5;
    }
    sum += (e * e + (1 - e) * (1 - e)) * std::fmax(phi1, 0) + 2.0 / 3 * ee * std::fmax(phi2, 0);
  }
  return 4 * sum * (hi - lo) / steps;
}

// Where the Coulomb correction changes sign (MeV).
constexpr double coulombCrossing = 4.8;

// Davies-Bethe-Maximon f(Z).
double coulombFunction(int z) {
  const double a2 = std::pow(fineStructure * z, 2);
  return a2 * (1 / (1 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
}

} // namespace

double pairProduction(int z, double energy) {
  const double k = energy / electronMass;
  if (k <= 2)
    return 0;
  double nuclear = bornPair(k);
  const double unscreened = relativisticPair(z, k, false);
  if (unscreened > 0) {
    nuclear *= std::fmin(1.0, relativisticPair(z, k, true) / unscreened);
    const double f = coulombFunction(z);
    if (energy < coulombCrossing)
      nuclear *= 1 + 25.6 * f * (std::exp(-1.2 * energy) - std::exp(-1.2 * coulombCrossing));
    else
      nuclear -= std::fmin(1.0, 0.37 * std::log(energy / coulombCrossing)) * 28.0 / 9 * f;
  }
  double electrons = 0;
  if (k > 4)
    electrons = z * bornPair(k) * std::pow(1 - 4 / k, 1.5);
  const double z2 = static_cast<double>(z) * z;
  return fineStructure * classicalRadius2 * (z2 * std::fmax(nuclear, 0.0) + electrons);
}

} // namespace transport
