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

  // F^2 integrated over x^2 by trapezoids, from x = 0 where F = Z.
  x2_.push_back(0);
  cumulativeF2_.push_back(0);
  double previousF2 = static_cast<double>(z) * z;
  for (int i = 0; i < fPoints; ++i) {
    const double x = std::exp(logFLow + i * logFStep);
    const double f = std::clamp(xraylibCall("FF_Rayl", FF_Rayl, z, x), 0.0, static_cast<double>(z));
    const double x2 = x * x;
    cumulativeF2_.push_back(cumulativeF2_.back() + 0.5 * (previousF2 + f * f) * (x2 - x2_.back()));
    x2_.push_back(x2);
    previousF2 = f * f;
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

double ElementData::formFactorIntegral(double x2) const {
  if (x2 >= x2_.back())
    return cumulativeF2_.back();
  const auto above = std::upper_bound(x2_.begin(), x2_.end(), x2);
  const std::size_t k = static_cast<std::size_t>(above - x2_.begin());
  const double t = (x2 - x2_[k - 1]) / (x2_[k] - x2_[k - 1]);
  return cumulativeF2_[k - 1] + t * (cumulativeF2_[k] - cumulativeF2_[k - 1]);
}

double ElementData::formFactorQuantile(double x2max, double fraction) const {
  const double target = fraction * formFactorIntegral(x2max);
  const auto at = std::lower_bound(cumulativeF2_.begin(), cumulativeF2_.end(), target);
  if (at == cumulativeF2_.begin())
    return 0;
  if (at == cumulativeF2_.end())
    return std::min(x2max, x2_.back());
  const std::size_t k = static_cast<std::size_t>(at - cumulativeF2_.begin());
  const double step = cumulativeF2_[k] - cumulativeF2_[k - 1];
  const double t = step > 0 ? (target - cumulativeF2_[k - 1]) / step : 0;
  return std::min(x2max, x2_[k - 1] + t * (x2_[k] - x2_[k - 1]));
}

} // namespace transport
