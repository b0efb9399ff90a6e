// Per-element sampling tables from xraylib: S(x, Z), the cumulative of
// F(x, Z)^2 over x^2, and the K shell's fluorescence data.

#include "transport/element_data.h"

#include "xraylib_call.h"

#include <algorithm>
#include <cmath>

namespace transport {

namespace {

// Momentum transfer grids of the tables (1/angstrom), equal log steps to
// x = 1e3, beyond which S = Z and F = 0 (xraylib's F oscillates about 0
// there). S starts at 1e-3, where xraylib's tables start, and grows as x^2
// below; F starts at 1e-4, where it is Z to 1e-6.
constexpr double sLow = 1e-3;
constexpr double xHigh = 1e3;
constexpr int sPoints = 601;
constexpr double logSLow = -6.907755278982137; // ln(sLow)
constexpr double logSStep = (6.907755278982137 - logSLow) / (sPoints - 1);
constexpr int fPoints = 801;
constexpr double logFLow = -9.210340371976184; // ln(1e-4)
constexpr double logFStep = (6.907755278982137 - logFLow) / (fPoints - 1);

// The integral of (f0 + slope (y - a)) y^n over y from a to b.
double momentOfLine(double f0, double slope, double a, double b, int n) {
  const double p1 = std::pow(b, n + 1) - std::pow(a, n + 1);
  const double p2 = std::pow(b, n + 2) - std::pow(a, n + 2);
  return (f0 - slope * a) * p1 / (n + 1) + slope * p2 / (n + 2);
}

} // namespace

ElementData::ElementData(int z) : z_(z) {
  incoherent_.resize(sPoints);
  for (int i = 0; i < sPoints; ++i) {
    const double x = std::exp(logSLow + i * logSStep);
    incoherent_[i] = std::clamp(xraylibCall("SF_Compt", SF_Compt, z, x) / z, 0.0, 1.0);
  }
  int saturated = sPoints - 1;
  while (saturated > 0 && incoherent_[saturated - 1] >= 1 - 1e-6)
    --saturated;
  incoherentSaturation_ = std::exp(logSLow + saturated * logSStep);

  // F^2 at the grid's x^2, linear between, integrated exactly (trapezoids),
  // from x = 0 where F = Z.
  x2_.push_back(0);
  f2_.push_back(static_cast<double>(z) * z);
  cumulativeF2_.push_back(0);
  for (auto& moment : moments_)
    moment.push_back(0);
  for (int i = 0; i < fPoints; ++i) {
    const double x = std::exp(logFLow + i * logFStep);
    const double f = std::clamp(xraylibCall("FF_Rayl", FF_Rayl, z, x), 0.0, static_cast<double>(z));
    const double x2 = x * x;
    cumulativeF2_.push_back(cumulativeF2_.back() + 0.5 * (f2_.back() + f * f) * (x2 - x2_.back()));
    const double slope = (f * f - f2_.back()) / (x2 - x2_.back());
    for (int n = 0; n < 3; ++n)
      moments_[n].push_back(moments_[n].back() +
                            momentOfLine(f2_.back(), slope, x2_.back(), x2, n));
    x2_.push_back(x2);
    f2_.push_back(f * f);
  }

  kEdge_ = xraylibCall("EdgeEnergy", EdgeEnergy, z, K_SHELL) * 1e-3;
  if (z >= 20) {
    kYield_ = xraylibCall("FluorYield", FluorYield, z, K_SHELL);
    kShare_ = 1 - 1 / xraylibCall("JumpFactor", JumpFactor, z, K_SHELL);
    // Every K line xraylib knows, KL1 to KP5, without the summed KO and KP.
    double rates = 0;
    for (int line = KL1_LINE; line >= KP5_LINE; --line) {
      if (line == KO_LINE || line == KP_LINE)
        continue;
      xrl_error* error = nullptr;
      const double rate = RadRate(z, line, &error);
      if (error) { // a line this element does not have
        xrl_error_free(error);
        continue;
      }
      const double energy = xraylibCall("LineEnergy", LineEnergy, z, line) * 1e-3;
      if (rate <= 0 || energy <= 0)
        continue;
      kLines_.push_back({energy, rate});
      rates += rate;
    }
    for (FluorescenceLine& line : kLines_) {
      line.probability /= rates;
      meanKLineEnergy_ += line.probability * line.energy;
    }
    if (kLines_.empty())
      kYield_ = 0;
  }
}

double ElementData::incoherentFunction(double x) const {
  if (x >= xHigh)
    return 1;
  if (x <= sLow) // S grows as x^2 from 0
    return incoherent_[0] * (x / sLow) * (x / sLow);
  const double u = (std::log(x) - logSLow) / logSStep;
  const int i = std::min(static_cast<int>(u), sPoints - 2);
  const double t = u - i;
  return incoherent_[i] + t * (incoherent_[i + 1] - incoherent_[i]);
}

// Within a table interval F^2 is linear in x^2: f0 + (f1 - f0) s / width at
// s past its start, so its integral is f0 s + (f1 - f0) s^2 / (2 width).
namespace {

double integralInto(double f0, double f1, double width, double s) {
  return f0 * s + (f1 - f0) * s * s / (2 * width);
}

} // namespace

std::size_t ElementData::intervalOf(double x2) const {
  const auto above = std::upper_bound(x2_.begin(), x2_.end(), x2);
  return static_cast<std::size_t>(above - x2_.begin()); // x2_[k - 1] <= x2 < x2_[k]
}

double ElementData::formFactorIntegral(double x2) const {
  if (x2 >= x2_.back())
    return cumulativeF2_.back();
  const std::size_t k = intervalOf(x2);
  return cumulativeF2_[k - 1] +
         integralInto(f2_[k - 1], f2_[k], x2_[k] - x2_[k - 1], x2 - x2_[k - 1]);
}

double ElementData::formFactorSquared(double x2) const {
  if (x2 >= x2_.back())
    return 0;
  const std::size_t k = intervalOf(x2);
  const double t = (x2 - x2_[k - 1]) / (x2_[k] - x2_[k - 1]);
  return f2_[k - 1] + t * (f2_[k] - f2_[k - 1]);
}

double ElementData::thomsonWeightedIntegral(double x2max) const {
  // (1 + cos^2) / 2 = 1 - 2 y / X + 2 y^2 / X^2 with y = x^2 and X = x2max:
  // the integral from the moments of F^2 up to X.
  double m[3];
  if (x2max >= x2_.back()) {
    for (int n = 0; n < 3; ++n)
      m[n] = moments_[n].back();
  } else {
    const std::size_t k = intervalOf(x2max);
    const double slope = (f2_[k] - f2_[k - 1]) / (x2_[k] - x2_[k - 1]);
    for (int n = 0; n < 3; ++n)
      m[n] = moments_[n][k - 1] + momentOfLine(f2_[k - 1], slope, x2_[k - 1], x2max, n);
  }
  return m[0] - 2 * m[1] / x2max + 2 * m[2] / (x2max * x2max);
}

double ElementData::formFactorQuantile(double x2max, double fraction) const {
  const double target = fraction * formFactorIntegral(x2max);
  const auto at = std::lower_bound(cumulativeF2_.begin(), cumulativeF2_.end(), target);
  if (at == cumulativeF2_.begin())
    return 0;
  if (at == cumulativeF2_.end())
    return std::min(x2max, x2_.back());
  const std::size_t k = static_cast<std::size_t>(at - cumulativeF2_.begin());
  // Solve integralInto(s) = rest for s, in the form that does not cancel.
  const double rest = target - cumulativeF2_[k - 1];
  const double width = x2_[k] - x2_[k - 1];
  const double f0 = f2_[k - 1], f1 = f2_[k];
  const double root = std::sqrt(std::fmax(0.0, f0 * f0 + 2 * (f1 - f0) * rest / width));
  const double s = f0 + root > 0 ? 2 * rest / (f0 + root) : 0;
  return std::min(x2max, x2_[k - 1] + std::clamp(s, 0.0, width));
}

} // namespace transport
