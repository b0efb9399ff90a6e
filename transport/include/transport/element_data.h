#pragma once

// What the sampling of a collision needs of one element, tabulated once from
// xraylib: the incoherent scattering function S(x, Z), the cumulative
// integral of the squared atomic form factor F(x, Z)^2 over x^2, and the K
// shell's absorption share, fluorescence yield and emission lines.
//
// x is the momentum transfer variable as xraylib defines it,
// x = sin(theta / 2) / lambda in 1/angstrom, so x = E sin(theta / 2) / (hc)
// with hc = 12.39842 keV angstrom.

#include <vector>

namespace transport {

// hc in MeV angstrom: x = energy / hcMeVAngstrom * sin(theta / 2).
constexpr double hcMeVAngstrom = 12.398419843e-3;

// One K-shell fluorescence line.
struct FluorescenceLine {
  double energy = 0;      // MeV
  double probability = 0; // of the lines listed for the element, they sum to 1
};

class ElementData {
public:
  // Tabulates element z (1 to 98) from xraylib.
  explicit ElementData(int z);

  int z() const { return z_; }

  // S(x, Z) / Z, from 0 at x = 0 to 1 at large x (free electrons).
  double incoherentFunction(double x) const;
  // The x from which S(x, Z) / Z is 1 to within 1e-6 (the table's last
  // point if never).
  double incoherentSaturation() const { return incoherentSaturation_; }

  // F(x, Z)^2 integrated over x^2 from 0 to x2 (1/angstrom^2).
  double formFactorIntegral(double x2) const;

  // F(x, Z)^2 at x^2 as the coherent sampling uses it: linear in x^2
  // between the table's points (the slope of formFactorIntegral), 0 beyond
  // x = 1e3.
  double formFactorSquared(double x2) const;

  // F^2 times the Thomson factor (1 + cos^2 theta) / 2 integrated over x^2
  // from 0 to x2max, where cos theta = 1 - 2 x^2 / x2max.
  double thomsonWeightedIntegral(double x2max) const;

  // The x^2 below which a fraction `fraction` of the integral of F^2 up to
  // x2max lies (the inverse of formFactorIntegral, scaled to x2max).
  double formFactorQuantile(double x2max, double fraction) const;

  // K shell: the binding energy (MeV), the fraction of photoabsorptions
  // above it that take place in the K shell (1 - 1/J with J the K jump
  // ratio), the fluorescence yield (0 below Z = 20, where none is emitted)
  // and the lines (Kalpha and Kbeta) with their relative rates.
  double kEdge() const { return kEdge_; }
  double kShare() const { return kShare_; }
  double kYield() const { return kYield_; }
  const std::vector<FluorescenceLine>& kLines() const { return kLines_; }
  // The mean energy of one K fluorescence photon (MeV), 0 without lines.
  double meanKLineEnergy() const { return meanKLineEnergy_; }

private:
  int z_ = 0;
  // S/Z at x = exp(logXLow + i * logXStep), i = 0 .. n-1.
  std::vector<double> incoherent_;
  double incoherentSaturation_ = 0;
  // Form factor: x^2 grid points, F^2 there, and the cumulative integral.
  std::vector<double> x2_;
  std::vector<double> f2_;
  std::vector<double> cumulativeF2_;
  // The integrals of F^2 x^(2n) over x^2 up to each point, n = 0, 1, 2.
  std::vector<double> moments_[3];
  std::size_t intervalOf(double x2) const;
  double kEdge_ = 0, kShare_ = 0, kYield_ = 0, meanKLineEnergy_ = 0;
  std::vector<FluorescenceLine> kLines_;
};

} // namespace transport
