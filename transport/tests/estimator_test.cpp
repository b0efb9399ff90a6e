// The estimators against fluxes worked out by hand: a point source in void,
// the uncollided flux behind a shell (attenuation from xraylib's cross
// sections, called here on their own), and heating against flux times the
// energy-absorption coefficient.

#include "test_decks.h"

#include "transport/run.h"

#include <cmath>
#include <gtest/gtest.h>
#include <xraylib/xraylib.h>

namespace transport {
namespace {

using testing::deckText;
using testing::problemOf;

struct Bin {
  double mean, error;
};

// A bin of a run: its mean and relative error (one history's sums).
Bin binOf(const Problem& problem, const RunResult& run, int number, std::size_t place, int part = 0,
          std::size_t energy = 0) {
  for (const TallyDefinition& tally : problem.tallies->definitions())
    if (tally.number == number) {
      const BinSums& s = run.bins[tally.offset + tally.bin(place, part, energy, 0)];
      const double n = static_cast<double>(run.histories);
      const double mean = s.s1 / n;
      const double variance = std::max(0.0, s.s2 / n - mean * mean);
      return {mean, mean > 0 ? std::sqrt(variance / n) / mean : 0};
    }
  ADD_FAILURE() << "no tally " << number;
  return {0, 0};
}

double shellVolume(double inner, double outer) {
  return 4.0 / 3 * M_PI * (outer * outer * outer - inner * inner * inner);
}

// A point source at the centre of three void spheres (radii 10, 10.1 and
// 100 cm; the thin shell's volume on the vol card) with `tallies`.
std::string voidShellsDeck(const std::string& tallies) {
  char vol[64];
  std::snprintf(vol, sizeof vol, "vol j %.10g j j\n", shellVolume(10, 10.1));
  return deckText("1 0 -1 imp:p=1\n2 0 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n4 0 3 imp:p=0\n",
                  "1 so 10\n2 so 10.1\n3 so 100\n",
                  std::string("mode p\n") + vol + "sdef par=2 pos 0 0 0 erg 1\n" + tallies);
}

// A point source in void: the surface flux, the cell flux (a thin shell's,
// and a thick cell's whose volume is measured), the point detector and the
// current, each equal to what 1 / (4 pi r^2) gives; and the pulse-height
// tally's zero bin, where every history passes and leaves nothing.
TEST(Estimators, PointSourceInVoidGivesTheInverseSquareFlux) {
  const double v2 = shellVolume(10, 10.1);
  const std::string text = voidShellsDeck(
      "f1:p 1\nf2:p 1\nf4:p 2\nf14:p 3\nf5:p 0 0 30 0\nf8:p 2\ne8 0 1e-5 2\nnps 2000\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 2000, 2);
  struct Case {
    const char* what;
    int tally;
    std::size_t place;
    int part;
    std::size_t energy;
    double expected, tolerance;
  } cases[] = {
      {"current", 1, 0, 0, 0, 1, 1e-12},
      {"surface flux", 2, 0, 0, 0, 1 / (4 * M_PI * 100), 1e-12},
      {"thin shell flux", 4, 0, 0, 0, 0.1 / v2, 1e-9},
      {"measured volume", 14, 0, 0, 0, 89.9 / shellVolume(10.1, 100), 1e-3},
      {"detector", 5, 0, 0, 0, 1 / (4 * M_PI * 900), 1e-12},
      {"detector uncollided", 5, 0, 1, 0, 1 / (4 * M_PI * 900), 1e-12},
      {"zero pulse", 8, 0, 0, 0, 1, 1e-12},
      {"no pulse above 0", 8, 0, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bin bin = binOf(problem, run, c.tally, c.place, c.part, c.energy);
    EXPECT_NEAR(bin.mean, c.expected, c.tolerance * std::max(c.expected, 1e-30));
  }
  EXPECT_EQ(run.lostCount, 0);
}

// Photons fly at 299.792458 cm per shake: the crossing at 10 cm comes at
// 0.0333564 shakes, and the track through the shell from 10 to 10.1 cm is
// split at 0.0335 shakes, 10.043051 cm from the source: 0.043051 cm before,
// 0.056949 cm after; the total bins hold the sums.
TEST(Estimators, TimeBinsSplitTracksAtTheSpeedOfLight) {
  const double v2 = shellVolume(10, 10.1);
  const std::string text = voidShellsDeck("f1:p 1\nt1 0.03 0.04\nf4:p 2\nt4 0.0335 1\nnps 100\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 100, 1);
  auto timeBin = [&](int number, std::size_t time) {
    for (const TallyDefinition& tally : problem.tallies->definitions())
      if (tally.number == number)
        return run.bins[tally.offset + tally.bin(0, 0, 0, time)].s1 / 100;
    return -1.0;
  };
  const double before = 0.0335 * 299.792458 - 10;
  struct Case {
    const char* what;
    int tally;
    std::size_t time;
    double expected;
  } cases[] = {
      {"crossing before 0.03", 1, 0, 0},
      {"crossing in 0.03 .. 0.04", 1, 1, 1},
      {"crossing total", 1, 2, 1},
      {"track before 0.0335", 4, 0, before / v2},
      {"track after it", 4, 1, (0.1 - before) / v2},
      {"track total", 4, 2, 0.1 / v2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(timeBin(c.tally, c.time), c.expected, 1e-9 * std::max(c.expected, 1.0));
  }
}

// Off the centre the surface flux varies over the sphere; its average is
// (R / 2a) ln((R + a) / (R - a)) / (4 pi R^2) for a source at a from the
// centre, matched within four standard errors.
TEST(Estimators, SurfaceFluxAveragesOverTheSphere) {
  const std::string text =
      deckText("1 0 -1 imp:p=1\n2 0 1 -3 imp:p=1\n3 0 3 imp:p=0\n", "1 so 10\n3 so 100\n",
               "mode p\nsdef par=2 pos 5 0 0 erg 1\nf2:p 1\nnps 20000\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 20000, 4);
  const double r = 10, a = 5;
  const double expected = r / (2 * a) * std::log((r + a) / (r - a)) / (4 * M_PI * r * r);
  const Bin bin = binOf(problem, run, 2, 0);
  EXPECT_GT(bin.error, 0);
  EXPECT_NEAR(bin.mean, expected, 4 * bin.error * expected);
}

// A source 0.01 cm inside a sphere of 10 cm: many crossings are near
// grazing. With the exit cosine mu = sqrt(1 - (a sin psi / R)^2) of an
// emission at angle psi to the radius, the mean surface flux is the average
// over isotropic emission of 1 / (max(mu, or 0.05 below 0.1) A), integrated
// here numerically; the integral without the grazing rule lies far outside
// the statistics, so the rule is what is tested.
TEST(Estimators, SurfaceFluxTakesGrazingCrossingsAsCosine005) {
  const double r = 10, a = 9.99, area = 4 * M_PI * r * r;
  const std::string text =
      deckText("1 0 -1 imp:p=1\n2 0 1 -3 imp:p=1\n3 0 3 imp:p=0\n", "1 so 10\n3 so 100\n",
               "mode p\nsdef par=2 pos 9.99 0 0 erg 1\nf2:p 1\nnps 40000\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 40000, 4);
  auto average = [&](bool rule) {
    const int steps = 2000000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
      const double c = -1 + (i + 0.5) * 2.0 / steps; // cos psi, uniform
      const double s = a / r * std::sqrt(1 - c * c);
      const double mu = std::sqrt(std::max(0.0, 1 - s * s));
      sum += 1 / ((rule && mu < 0.1 ? 0.05 : mu) * area);
    }
    return sum / steps;
  };
  const double expected = average(true), withoutRule = average(false);
  const Bin bin = binOf(problem, run, 2, 0);
  EXPECT_NEAR(bin.mean, expected, 4 * bin.error * expected);
  EXPECT_GT(std::abs(withoutRule - expected), 8 * bin.error * expected);
}

// The attenuation coefficient of a material from xraylib: mass fractions by
// element (Z, fraction) times the cross section in cm2/g times the density.
template <class CrossSection>
double coefficient(std::initializer_list<std::pair<int, double>> elements, double energyMeV,
                   double density, CrossSection cs) {
  double perGram = 0;
  for (const auto& [z, fraction] : elements)
    perGram += fraction * cs(z, energyMeV * 1000, nullptr);
  return perGram * density;
}

// Behind an aluminium shell from 5 to 10 cm, the uncollided flux at 20 cm is
// exp(-mu 5) / (4 pi 20^2), with mu the total attenuation coefficient
// (photoelectric, coherent and incoherent at 0.5 MeV); and the total flux
// there, scattered photons included, is more.
TEST(Estimators, UncollidedDetectorFluxBehindAShell) {
  const std::string text =
      deckText("1 0 -1 imp:p=1\n2 1 -2.7 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n4 0 3 imp:p=0\n",
               "1 so 5\n2 so 10\n3 so 100\n",
               "mode p\nm1 13027 1\nsdef par=2 pos 0 0 0 erg 0.5\nf5:p 0 0 20 0\nnps 2000\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 2000, 2);
  const double mu = coefficient({{13, 1.0}}, 0.5, 2.7, CS_Total);
  const double expected = std::exp(-mu * 5) / (4 * M_PI * 400);
  EXPECT_NEAR(binOf(problem, run, 5, 0, 1).mean, expected, 1e-3 * expected);
  EXPECT_GT(binOf(problem, run, 5, 0, 0).mean, 1.05 * expected);
}

// In a thin water shell (0.02 cm: one photon in 2500 scatters there) the
// flux is nearly all uncollided, so the heating per gram is the flux times
// E times mu_tr / rho; for water at 0.5 MeV the
// radiative losses are below 0.1 %, so mu_en / rho (xraylib's CS_Energy)
// stands for mu_tr / rho.
TEST(Estimators, HeatingIsFluxTimesEnergyTransferCoefficient) {
  const std::string text =
      deckText("1 0 -1 imp:p=1\n2 1 -1.0 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n4 0 3 imp:p=0\n",
               "1 so 10\n2 so 10.02\n3 so 100\n",
               "mode p\nm1 1001 2 8016 1\nsdef par=2 pos 0 0 0 erg 0.5\nf4:p 2\nf6:p 2\n"
               "nps 5000\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 5000, 2);
  const double hydrogen = 2 * 1.008 / 18.015;
  const double muEnOverRho = coefficient({{1, hydrogen}, {8, 1 - hydrogen}}, 0.5, 1.0, CS_Energy);
  const double flux = binOf(problem, run, 4, 0).mean;
  const double heating = binOf(problem, run, 6, 0).mean;
  EXPECT_NEAR(heating, flux * 0.5 * muEnOverRho, 0.01 * flux * 0.5 * muEnOverRho);
}

} // namespace
} // namespace transport
