#include "test_decks.h"

#include "transport/random.h"
#include "workdir/file_error.h"

#include <cmath>
#include <gtest/gtest.h>

namespace transport {
namespace {

using testing::problemOf;
using testing::voidDeck;

// Counts of the source's samples: the fraction below `cut` and the mean of
// the sampled value.
struct Sampled {
  double below = 0, mean = 0;
};

template <class Value> Sampled sample(const Problem& problem, int n, double cut, Value value) {
  Sampled out;
  for (int h = 1; h <= n; ++h) {
    RandomStream random(RandomStream::defaultSeed, static_cast<std::uint64_t>(h));
    const double v = value(problem.source->sample(random, problem.model));
    out.below += v < cut ? 1 : 0;
    out.mean += v;
  }
  out.below /= n;
  out.mean /= n;
  return out;
}

// Each distribution: the fraction of samples below a cut and the mean, both
// worked out by hand from the cards, to 4 standard deviations of 40000
// samples.
TEST(Source, DistributionsSampleAsTheirCardsDefine) {
  struct Case {
    const char* name;
    const char* cards;
    bool radius;                     // the sampled radius, else the energy
    double cut, below, mean, spread; // spread: the standard deviation of one sample
  } cases[] = {
      // Lines 0.1, 0.5, 1 with probabilities 1:2:1.
      {"lines", "sdef par=2 pos 0 0 0 erg d1\nsi1 l 0.1 0.5 1\nsp1 1 2 1\n", false, 0.3, 0.25,
       0.525, 0.32},
      // Histogram bins 0-1 and 1-3 with 1:1: half below 1, mean 0.25 + 1.
      {"histogram", "sdef par=2 pos 0 0 0 erg d1\nsi1 h 0 1 3\nsp1 0 1 1\n", false, 1, 0.5, 1.25,
       0.9},
      // Cumulative probabilities 0.2, 1 over lines 1 and 2.
      {"cumulative", "sdef par=2 pos 0 0 0 erg d1\nsi1 l 1 2\nsp1 c 0.2 1\n", false, 1.5, 0.2, 1.8,
       0.4},
      // Uniform in the volume of a 2 cm sphere: P(r < 1) = 1/8, mean 3/4 R.
      {"rad -21 2", "sdef par=2 pos 0 0 0 erg 1 rad d2\nsi2 0 2\nsp2 -21 2\n", true, 1, 0.125, 1.5,
       0.39},
      // No sp card for the radius: MCNP's default, the same as -21 2.
      {"rad default", "sdef par=2 pos 0 0 0 erg 1 rad d2\nsi2 0 2\n", true, 1, 0.125, 1.5, 0.39},
      // A histogram in r (sp2 0 1): uniform in the radius, mean R/2.
      {"rad histogram", "sdef par=2 pos 0 0 0 erg 1 rad d2\nsi2 0 2\nsp2 0 1\n", true, 1, 0.5, 1,
       0.58},
  };
  const int n = 40000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Problem problem = problemOf(voidDeck(std::string(c.cards) + "nps 1\n"));
    const Sampled got = sample(problem, n, c.cut, [&](const SourceParticle& p) {
      return c.radius ? geometry::norm(p.position) : p.energy;
    });
    EXPECT_NEAR(got.below, c.below, 4 * std::sqrt(c.below * (1 - c.below) / n));
    EXPECT_NEAR(got.mean, c.mean, 4 * c.spread / std::sqrt(n));
  }
}

TEST(Source, DirectionsAreIsotropicAndWeightsAsGiven) {
  const Problem problem = problemOf(voidDeck("sdef par=p pos 1 2 3 erg 0.5 wgt 2.5\nnps 1\n"));
  double sumZ = 0, sumZ2 = 0;
  const int n = 40000;
  for (int h = 1; h <= n; ++h) {
    RandomStream random(7, static_cast<std::uint64_t>(h));
    const SourceParticle p = problem.source->sample(random, problem.model);
    ASSERT_EQ(p.weight, 2.5);
    ASSERT_EQ(p.energy, 0.5);
    ASSERT_EQ(p.position, (geometry::Vec3{1, 2, 3}));
    ASSERT_NEAR(geometry::norm(p.direction), 1, 1e-12);
    sumZ += p.direction.z;
    sumZ2 += p.direction.z * p.direction.z;
  }
  // Isotropic: <mu> = 0, <mu^2> = 1/3 (sigma of mu^2 is 0.298).
  EXPECT_NEAR(sumZ / n, 0, 4 * std::sqrt(1.0 / 3 / n));
  EXPECT_NEAR(sumZ2 / n, 1.0 / 3, 4 * 0.298 / std::sqrt(n));
}

// A source sphere that reaches past its cell: points outside the cell are
// drawn again, so every start lies in it; also once the problem has been
// moved, as a program keeps it (the source then tests the moved model).
TEST(Source, CellRejectionKeepsPointsInTheCell) {
  const std::string text = testing::deckText(
      "1 0 -1 -2 imp:p=1\n2 0 (1:2) -3 imp:p=1\n3 0 3 imp:p=0\n", "1 so 2\n2 px 0\n3 so 50\n",
      "mode p\nsdef par=2 pos 0 0 0 erg 1 cel 1 rad d1\nsi1 0 2\nsp1 -21 2\nnps 1\n");
  Problem problem;
  problem = problemOf(text);
  for (int h = 1; h <= 2000; ++h) {
    RandomStream random(RandomStream::defaultSeed, static_cast<std::uint64_t>(h));
    const SourceParticle p = problem.source->sample(random, problem.model);
    ASSERT_LT(p.position.x, 0);
    ASSERT_LT(geometry::norm(p.position), 2);
    ASSERT_EQ(p.cell, 0);
  }
}

} // namespace
} // namespace transport
