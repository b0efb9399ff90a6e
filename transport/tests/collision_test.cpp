// Sampled collisions: the angular distributions of incoherent and coherent
// scattering against xraylib's differential cross sections (integrated
// here), the energy balance of every collision, the frequencies of the
// processes, elements and K fluorescence, the mean deposit against the
// heating, and the rotation of directions.

#include "transport/collision.h"
#include "transport/material.h"

#include <gtest/gtest.h>
#include <xraylib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using geometry::Vec3;
using transport::Collision;
using transport::CrossSectionTable;
using transport::ElementData;
using transport::Process;
using transport::RandomStream;

constexpr double pi = 3.14159265358979323846;

// The cumulative distribution of cos(theta) for a differential cross
// section dcs(theta) per solid angle, integrated in s = ln(1 - mu) so that
// the sharp forward peaks of high energies are resolved. Returns the mu at
// the bounds of `bins` bins of equal probability.
template <typename Dcs> std::vector<double> equalProbabilityBounds(Dcs dcs, int bins) {
  constexpr int steps = 20000;
  const double sLow = std::log(1e-15), sHigh = std::log(2.0);
  std::vector<double> mu(steps + 1), cumulative(steps + 1, 0);
  auto density = [&](double s) { // d sigma / d s
    const double m = 1 - std::exp(s);
    return dcs(std::acos(m)) * std::exp(s);
  };
  for (int i = 0; i <= steps; ++i)
    mu[i] = 1 - std::exp(sHigh - (sHigh - sLow) * i / steps); // from -1 towards 1
  const double ds = (sHigh - sLow) / steps;
  for (int i = 1; i <= steps; ++i) {
    const double s0 = sHigh - ds * (i - 1), s1 = sHigh - ds * i;
    cumulative[i] = cumulative[i - 1] + 0.5 * (density(s0) + density(s1)) * ds;
  }
  std::vector<double> bounds;
  for (int b = 1; b < bins; ++b) {
    const double target = cumulative.back() * b / bins;
    int i = 1;
    while (cumulative[i] < target)
      ++i;
    const double t = (target - cumulative[i - 1]) / (cumulative[i] - cumulative[i - 1]);
    bounds.push_back(mu[i - 1] + t * (mu[i] - mu[i - 1]));
  }
  return bounds;
}

double chiSquare(const std::vector<double>& bounds, const std::vector<double>& sample) {
  const int bins = static_cast<int>(bounds.size()) + 1;
  std::vector<double> counts(bins, 0);
  for (double mu : sample) {
    int b = 0;
    while (b < bins - 1 && mu > bounds[b])
      ++b;
    counts[b] += 1;
  }
  const double expected = static_cast<double>(sample.size()) / bins;
  double chi2 = 0;
  for (double c : counts)
    chi2 += (c - expected) * (c - expected) / expected;
  return chi2;
}

struct AngularCase {
  int z;
  double energy; // MeV
};

const AngularCase angularCases[] = {
    {1, 0.01},  {1, 0.1},  {1, 1.0},  {1, 10.0},  {8, 0.01},  {8, 0.1},  {8, 1.0},  {8, 10.0},
    {20, 0.01}, {20, 0.1}, {20, 1.0}, {20, 10.0}, {82, 0.01}, {82, 0.1}, {82, 1.0}, {82, 10.0},
};

// 20 equal-probability bins, 20000 samples: chi-square with 19 degrees of
// freedom stays below 50 with probability 0.9999 when the sampling is right.
constexpr int bins = 20;
constexpr int samples = 20000;
constexpr double chiSquareLimit = 50;

// Samples every angular case's scattering cosine and tests it against the
// equal-probability bins of xraylib's differential cross section.
void expectAnglesFollow(double (*crossSection)(int z, double kev, double theta, xrl_error**),
                        double (*sample)(const ElementData&, double, RandomStream&),
                        std::uint64_t seed) {
  for (const AngularCase& c : angularCases) {
    const ElementData element(c.z);
    const auto bounds = equalProbabilityBounds(
        [&](double theta) { return crossSection(c.z, c.energy * 1e3, theta, nullptr); }, bins);
    RandomStream random(seed, 1);
    std::vector<double> mu;
    for (int i = 0; i < samples; ++i)
      mu.push_back(sample(element, c.energy, random));
    EXPECT_LT(chiSquare(bounds, mu), chiSquareLimit) << "Z " << c.z << " at " << c.energy;
  }
}

TEST(CollisionSampling, IncoherentAnglesFollowKleinNishinaTimesS) {
  expectAnglesFollow(DCS_Compt, transport::sampleIncoherentCosine, 12345);
}

TEST(CollisionSampling, CoherentAnglesFollowThomsonTimesFSquared) {
  expectAnglesFollow(DCS_Rayl, transport::sampleCoherentCosine, 54321);
}

std::unique_ptr<CrossSectionTable> tableOf(std::vector<transport::Constituent> pairs,
                                           double density) {
  return std::make_unique<CrossSectionTable>(
      transport::makeMaterial(1, pairs, -density, "test", 1));
}

TEST(CollisionSampling, EveryCollisionKeepsTheEnergy) {
  const auto water = tableOf({{"1001", 2}, {"8016", 1}}, 1.0);
  const auto bone = tableOf({{"1001", -0.064},
                             {"6000", -0.278},
                             {"7014", -0.027},
                             {"8016", -0.41},
                             {"15031", -0.07},
                             {"20000", -0.147}},
                            1.85);
  const auto lead = tableOf({{"82000", 1}}, 11.35);
  RandomStream random(777, 1);
  for (const CrossSectionTable* table : {water.get(), bone.get(), lead.get()})
    for (double energy : {0.00101, 0.0041, 0.01, 0.0881, 0.1, 1.0, 1.0219, 1.0225, 5.0, 20.0})
      for (int i = 0; i < 5000; ++i) {
        const Vec3 u = transport::isotropicDirection(random);
        const Collision c = transport::collide(*table, energy, u, random);
        double leaving = c.absorbed ? 0 : c.outgoing.energy;
        for (int k = 0; k < c.secondaryCount; ++k) {
          leaving += c.secondaries[k].energy;
          EXPECT_GE(c.secondaries[k].energy, transport::energyCutoff);
          EXPECT_NEAR(geometry::norm(c.secondaries[k].direction), 1, 1e-12);
        }
        ASSERT_GE(c.deposited, 0) << energy;
        ASSERT_NEAR(c.deposited + leaving, energy, 1e-14 * energy) << energy;
        if (!c.absorbed) {
          EXPECT_GE(c.outgoing.energy, transport::energyCutoff);
          EXPECT_NEAR(geometry::norm(c.outgoing.direction), 1, 1e-12);
        }
        if (energy < 2 * transport::electronMass) {
          ASSERT_NE(c.process, Process::pair) << energy;
        }
        if (c.process == Process::pair) {
          ASSERT_EQ(c.secondaryCount, 2);
          EXPECT_EQ(c.secondaries[0].energy, transport::electronMass);
          EXPECT_NEAR(geometry::dot(c.secondaries[0].direction, c.secondaries[1].direction), -1,
                      1e-12);
        }
      }
  // Below the cutoff everything stays.
  const Collision low = transport::collide(*water, 0.0009, {0, 0, 1}, random);
  EXPECT_TRUE(low.absorbed);
  EXPECT_EQ(low.deposited, 0.0009);
}

TEST(CollisionSampling, EveryElementBuildsAndKeepsTheEnergy) {
  // Each element's data as xraylib holds it (edges, lines, yields) builds a
  // table, and its collisions keep the energy.
  RandomStream random(5, 1);
  for (int z = 1; z <= 98; ++z) {
    const auto table = tableOf({{std::to_string(z * 1000), 1}}, 1.0);
    for (double energy : {0.00101, 0.03, 0.1, 2.0, 20.0})
      for (int i = 0; i < 40; ++i) {
        const Collision c = transport::collide(*table, energy, {0, 0, 1}, random);
        double leaving = c.absorbed ? 0 : c.outgoing.energy;
        for (int k = 0; k < c.secondaryCount; ++k)
          leaving += c.secondaries[k].energy;
        ASSERT_GE(c.deposited, 0) << "Z " << z << " at " << energy;
        ASSERT_NEAR(c.deposited + leaving, energy, 1e-14 * energy) << "Z " << z;
      }
  }
}

TEST(CollisionSampling, ProcessesAndElementsInProportionToXraylib) {
  // Water at 30 keV: the share of each process and, for photoabsorption, of
  // oxygen, from xraylib's cross sections per atom; within 4 standard
  // deviations of 40000 collisions.
  const auto water = tableOf({{"1001", 2}, {"8016", 1}}, 1.0);
  const double e = 30;
  auto perMolecule = [&](double (*cs)(int, double, xrl_error**)) {
    return 2 * cs(1, e, nullptr) + cs(8, e, nullptr);
  };
  const double photo = perMolecule(CSb_Photo), incoherent = perMolecule(CSb_Compt),
               coherent = perMolecule(CSb_Rayl);
  const double all = photo + incoherent + coherent;
  const double oxygenShare = CSb_Photo(8, e, nullptr) / photo;

  RandomStream random(4242, 1);
  constexpr int n = 40000;
  int counts[4] = {0, 0, 0, 0};
  int photoOnOxygen = 0;
  for (int i = 0; i < n; ++i) {
    const Collision c = transport::collide(*water, e * 1e-3, {1, 0, 0}, random);
    ++counts[static_cast<int>(c.process)];
    if (c.process == Process::photoelectric && c.z == 8)
      ++photoOnOxygen;
  }
  auto expectShare = [&](int count, int of, double p, const char* what) {
    const double sigma = std::sqrt(of * p * (1 - p));
    EXPECT_NEAR(count, of * p, 4 * sigma + 1) << what;
  };
  expectShare(counts[0], n, photo / all, "photoelectric");
  expectShare(counts[1], n, coherent / all, "coherent");
  expectShare(counts[2], n, incoherent / all, "incoherent");
  EXPECT_EQ(counts[3], 0);
  expectShare(photoOnOxygen, counts[0], oxygenShare, "photoabsorption on oxygen");
}

TEST(CollisionSampling, LeadFluorescenceAfterKShellAbsorption) {
  // Above lead's K edge a K photon leaves with probability (1 - 1/J) omega_K,
  // J the K jump ratio; its energy is one of lead's K lines.
  const auto lead = tableOf({{"82000", 1}}, 11.35);
  const double p = (1 - 1 / JumpFactor(82, K_SHELL, nullptr)) * FluorYield(82, K_SHELL, nullptr);
  RandomStream random(99, 1);
  int absorbed = 0, fluorescent = 0;
  for (int i = 0; i < 40000; ++i) {
    const Collision c = transport::collide(*lead, 0.1, {0, 1, 0}, random);
    if (c.process != Process::photoelectric)
      continue;
    ++absorbed;
    if (c.secondaryCount == 1) {
      ++fluorescent;
      const double line = c.secondaries[0].energy * 1e3;
      EXPECT_TRUE(line > LineEnergy(82, KL2_LINE, nullptr) - 1e-6 &&
                  line < EdgeEnergy(82, K_SHELL, nullptr))
          << line << " keV";
    }
  }
  EXPECT_NEAR(fluorescent, absorbed * p, 4 * std::sqrt(absorbed * p * (1 - p)));
}

TEST(CollisionSampling, MeanDepositEqualsTheHeating) {
  // The heating (what a kerma tally scores per unit track) divided by the
  // total cross section is the mean energy a collision deposits; within 4
  // standard errors of the sampled mean.
  const auto water = tableOf({{"1001", 2}, {"8016", 1}}, 1.0);
  const auto lead = tableOf({{"82000", 1}}, 11.35);
  const struct {
    const CrossSectionTable* table;
    double energy;
  } cases[] = {{water.get(), 0.03}, {water.get(), 1.0}, {water.get(), 15.0},
               {lead.get(), 0.1},   {lead.get(), 0.5},  {lead.get(), 10.0}};
  RandomStream random(2024, 1);
  for (const auto& c : cases) {
    constexpr int n = 40000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
      const double d = transport::collide(*c.table, c.energy, {0, 0, 1}, random).deposited;
      sum += d;
      sum2 += d * d;
    }
    const double mean = sum / n;
    const double error = std::sqrt((sum2 / n - mean * mean) / n);
    const double expected = c.table->heating(c.energy) / c.table->total(c.energy);
    EXPECT_NEAR(mean, expected, 4 * error + 1e-3 * expected) << c.energy;
  }
}

// The integral of f(mu) over mu from -1 to 1, in s = ln(1 - mu).
template <typename F> double integralOverMu(F f) {
  constexpr int steps = 20000;
  const double sLow = std::log(1e-15), sHigh = std::log(2.0);
  const double ds = (sHigh - sLow) / steps;
  double sum = 0;
  for (int i = 0; i < steps; ++i) {
    const double s = sLow + ds * (i + 0.5);
    sum += f(1 - std::exp(s)) * std::exp(s) * ds;
  }
  return sum;
}

TEST(ScatteringDensity, NormalisedAndFollowedByTheSampling) {
  const auto bone = tableOf({{"1001", -0.064},
                             {"6000", -0.278},
                             {"7014", -0.027},
                             {"8016", -0.41},
                             {"15031", -0.07},
                             {"20000", -0.147}},
                            1.85);
  const auto lead = tableOf({{"82000", 1}}, 11.35);
  const struct {
    const CrossSectionTable* table;
    const char* name;
    double energy;
  } cases[] = {{bone.get(), "bone", 0.01},  {bone.get(), "bone", 0.03}, {bone.get(), "bone", 1.0},
               {bone.get(), "bone", 10.0},  {lead.get(), "lead", 0.01}, {lead.get(), "lead", 0.1},
               {lead.get(), "lead", 0.662}, {lead.get(), "lead", 10.0}};
  RandomStream random(31337, 1);
  for (const auto& c : cases)
    for (Process process : {Process::incoherent, Process::coherent}) {
      const CrossSectionTable::Point point = c.table->locate(c.energy);
      auto density = [&](double mu) {
        return c.table->scatteringDensity(process, point, c.energy, mu);
      };
      const std::string what = std::string(c.name) + " at " + std::to_string(c.energy) +
                               (process == Process::coherent ? " coherent" : " incoherent");
      EXPECT_NEAR(integralOverMu(density), 1, 2e-3) << what;

      // Cosines sampled as a collision of this process samples them (the
      // element by its share, then its angle), by chi-square on 20 bins of
      // equal probability under the density.
      const auto bounds =
          equalProbabilityBounds([&](double theta) { return density(std::cos(theta)); }, bins);
      std::vector<double> mu;
      for (int i = 0; i < samples; ++i) {
        const ElementData& element =
            c.table->elementData(c.table->sampleElement(process, point, random.uniform()));
        mu.push_back(process == Process::incoherent
                         ? transport::sampleIncoherentCosine(element, c.energy, random)
                         : transport::sampleCoherentCosine(element, c.energy, random));
      }
      EXPECT_LT(chiSquare(bounds, mu), chiSquareLimit) << what;
    }
  EXPECT_EQ(lead->scatteringDensity(Process::photoelectric, lead->locate(0.1), 0.1, 0.5), 0);
}

TEST(FormFactor, TablesAgreeWithXraylib) {
  // F^2 as sampled, and its integral, against xraylib's F(x, Z) squared and
  // integrated here by Simpson's rule in x (1 % where F^2 is not tiny).
  for (int z : {1, 8, 20, 82}) {
    const ElementData element(z);
    for (double x : {0.01, 0.1, 0.5, 1.0, 3.0}) {
      const double f = FF_Rayl(z, x, nullptr);
      EXPECT_NEAR(element.formFactorSquared(x * x), f * f, 0.01 * f * f + 1e-6 * z * z)
          << "Z " << z << " x " << x;
      constexpr int steps = 2000;
      double integral = 0;
      for (int i = 0; i <= steps; ++i) {
        const double xi = x * i / steps;
        const double fi = i == 0 ? z : FF_Rayl(z, xi, nullptr);
        const double weight = (i == 0 || i == steps) ? 1 : (i % 2 ? 4 : 2);
        integral += weight * fi * fi * 2 * xi; // d(x^2) = 2 x dx
      }
      integral *= x / steps / 3;
      EXPECT_NEAR(element.formFactorIntegral(x * x), integral, 0.01 * integral)
          << "Z " << z << " x " << x;
    }
  }
}

TEST(FormFactor, ThomsonIntegralGivesXraylibsCoherentCrossSection) {
  // sigma = 2 pi r_e^2 times the integral over cos(theta) of
  // (1 + cos^2) / 2 F^2, which is 2 / x2max times the integral over x^2:
  // the normalisation of the coherent density, against CSb_Rayl (2 %).
  // Light and medium elements only: for lead xraylib's coherent cross
  // section is 8 to 12 % above the form-factor integral between 100 and
  // 500 keV (it includes anomalous scattering, the angles here do not).
  constexpr double re2 = 0.0794077; // barn
  for (int z : {1, 8, 20}) {
    const ElementData element(z);
    for (double energy : {0.01, 0.1, 0.5}) {
      const double x2max = std::pow(energy / transport::hcMeVAngstrom, 2);
      const double sigma = 2 * pi * re2 * 2 / x2max * element.thomsonWeightedIntegral(x2max);
      const double expected = CSb_Rayl(z, energy * 1e3, nullptr);
      EXPECT_NEAR(sigma, expected, 0.02 * expected) << "Z " << z << " at " << energy;
    }
  }
}

TEST(Rotation, KeepsTheAngleAndTheLength) {
  const Vec3 directions[] = {{0, 0, 1},
                             {0, 0, -1},
                             {1, 0, 0},
                             {0, -1, 0},
                             geometry::unit({1, 2, 3}),
                             geometry::unit({-0.3, 0.1, -0.9}),
                             geometry::unit({1e-7, 0, 1})};
  for (const Vec3& u : directions)
    for (double mu : {-1.0, -0.5, 0.0, 0.3, 0.999, 1.0}) {
      Vec3 mean;
      constexpr int n = 64;
      for (int i = 0; i < n; ++i) {
        const Vec3 v = transport::rotate(u, mu, 2 * pi * (i + 0.5) / n);
        EXPECT_NEAR(geometry::norm(v), 1, 1e-12);
        EXPECT_NEAR(geometry::dot(u, v), mu, 1e-9);
        mean += v / n;
      }
      // Over the azimuth the new directions average to mu u.
      EXPECT_NEAR(geometry::norm(mean - mu * u), 0, 1e-9) << mu;
    }
}

} // namespace
