#include "transport/tally_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace transport;

namespace {

ScoreMoments momentsOf(const std::vector<double>& scores) {
  ScoreBlock block(1, 0);
  for (double x : scores) {
    block.score(0, x);
    block.endHistory();
  }
  return block.moments(0);
}

// Mean, R, VOV and FOM of tiny score sets, worked by hand from
// R^2 = (sum x^2 / N - mean^2) / ((N - 1) mean^2),
// VOV = sum (x - mean)^4 / (sum (x - mean)^2)^2 - 1 / N, FOM = 1 / (R^2 T).
TEST(TallyEstimate, TinyScoreSetsByHand) {
  struct Case {
    std::vector<double> scores;
    double minutes, mean, r, vov, fom;
  } const cases[] = {
      // mean 1/4; R^2 = (1/4 - 1/16) / 3 / (1/16) = 1; sum (x - m)^4 =
      // 0.75^4 + 3 * 0.25^4 = 0.328125, sum (x - m)^2 = 0.75: VOV =
      // 0.328125 / 0.5625 - 1/4 = 1/3; FOM = 1 / (1 * 2).
      {{1, 0, 0, 0}, 2, 0.25, 1, 1.0 / 3, 0.5},
      // mean 5/2; R^2 = (30/4 - 25/4) / 3 / (25/4) = 1/15; sum (x - m)^4 =
      // 2 * 1.5^4 + 2 * 0.5^4 = 10.25, sum (x - m)^2 = 5: VOV = 0.41 - 0.25;
      // FOM = 15 / 2.
      {{1, 2, 3, 4}, 2, 2.5, std::sqrt(1.0 / 15), 0.16, 7.5},
      // One nonzero score among ten: R = 1 whatever its size; sum (x - m)^4
      // = 6.3^4 + 9 * 0.7^4 = 1577.457, sum (x - m)^2 = 6.3^2 + 9 * 0.7^2 =
      // 44.1: VOV = 73/90 - 1/10 = 32/45.
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 1, 0.7, 1, 32.0 / 45, 1},
  };
  for (const Case& c : cases) {
    const BinEstimate e = estimate(momentsOf(c.scores), c.scores.size(), c.minutes);
    EXPECT_NEAR(e.mean, c.mean, 1e-14);
    ASSERT_TRUE(e.relativeError && e.vov && e.fom);
    EXPECT_NEAR(*e.relativeError, c.r, 1e-12);
    EXPECT_NEAR(*e.vov, c.vov, 1e-12);
    EXPECT_NEAR(*e.fom, c.fom, 1e-9);
  }
}

TEST(TallyEstimate, WhatCannotBeComputedIsLeftOut) {
  // All equal: no spread, so R = 0, VOV = 0 and no FOM.
  const BinEstimate equal = estimate(momentsOf({3, 3, 3}), 3, 1);
  EXPECT_EQ(equal.mean, 3);
  EXPECT_EQ(equal.relativeError, 0.0);
  EXPECT_EQ(equal.vov, 0.0);
  EXPECT_FALSE(equal.fom);
  // A zero mean, one history, or no time.
  const BinEstimate zero = estimate(momentsOf({0, 0, 0}), 3, 1);
  EXPECT_FALSE(zero.relativeError || zero.vov || zero.fom);
  const BinEstimate one = estimate(momentsOf({5}), 1, 1);
  EXPECT_EQ(one.mean, 5);
  EXPECT_FALSE(one.relativeError || one.vov || one.fom);
  const BinEstimate untimed = estimate(momentsOf({1, 2}), 2, 0);
  EXPECT_TRUE(untimed.relativeError);
  EXPECT_FALSE(untimed.fom);
  EXPECT_EQ(estimate(ScoreMoments{}, 0, 1).mean, 0);
}

TEST(ScoreBlock, AHistoryScoreIsTheSumOfItsContributions) {
  // A history adding 1 and 2 to bin 0 and 5 to bin 2 scores 3 and 5 there:
  // squares 9 and 25, not 1 + 4.
  ScoreBlock block(3, 0);
  block.score(0, 1);
  block.score(2, 5);
  block.score(0, 2);
  block.endHistory();
  block.score(0, 1);
  block.endHistory();
  block.endHistory(); // scores nothing
  EXPECT_EQ(block.histories(), 3);
  const ScoreMoments& m0 = block.moments(0);
  EXPECT_EQ(m0.s1, 4);
  EXPECT_EQ(m0.s2, 10);
  EXPECT_EQ(m0.s3, 28);
  EXPECT_EQ(m0.s4, 82);
  EXPECT_EQ(block.moments(1).s2, 0);
  EXPECT_EQ(block.moments(2).s2, 25);
  // The chart bin's nonzero history scores go into the histogram: 3 and 1.
  EXPECT_EQ(block.histogram().total(), 2);
  block.clear();
  EXPECT_EQ(block.histories(), 0);
  EXPECT_EQ(block.moments(0).s1, 0);
  EXPECT_EQ(block.histogram().total(), 0);
}

// Scores from a fixed stream, the same on every platform: uniform deviates
// from the generator's raw 64-bit output.
class Scores {
public:
  explicit Scores(std::uint64_t seed) : random_(seed) {}
  double uniform() { return (static_cast<double>(random_() >> 11) + 0.5) * 0x1p-53; }
  double exponential() { return -std::log(uniform()); }
  // |x| of a standard normal x (Box-Muller).
  double halfNormal() {
    const double r = std::sqrt(-2 * std::log(uniform()));
    return std::abs(r * std::cos(2 * M_PI * uniform()));
  }
  // Pareto: P(X > x) = x^-alpha for x >= 1, so the pdf falls as x^-(alpha + 1).
  double pareto(double alpha) { return std::pow(uniform(), -1 / alpha); }

private:
  std::mt19937_64 random_;
};

// Runs `histories` histories of `score(i)` in blocks of `blockSize`, a
// minute per 10 000 histories.
template <class Score>
TallyStatistics run(std::int64_t histories, int blockSize, Score score, int bins = 1) {
  TallyStatistics statistics(bins, 0);
  ScoreBlock block(bins, 0);
  for (std::int64_t i = 0; i < histories; ++i) {
    score(i, block);
    block.endHistory();
    if (block.histories() == blockSize || i + 1 == histories) {
      statistics.addBlock(block, static_cast<double>(i + 1) / 10000);
      block.clear();
    }
  }
  return statistics;
}

TEST(TallyStatistics, BlocksMergedInOrderEqualOnePass) {
  // Small integer scores: every sum exact, so any order gives the same bits.
  auto score = [](std::int64_t i, ScoreBlock& b) {
    b.score(static_cast<int>(i % 3), static_cast<double>(i % 7));
    b.score(1, 1);
  };
  const TallyStatistics whole = run(1000, 1000, score, 3);
  const TallyStatistics blocks = run(1000, 7, score, 3);
  for (int bin = 0; bin < 3; ++bin) {
    EXPECT_EQ(whole.moments(bin).s1, blocks.moments(bin).s1);
    EXPECT_EQ(whole.moments(bin).s2, blocks.moments(bin).s2);
    EXPECT_EQ(whole.moments(bin).s3, blocks.moments(bin).s3);
    EXPECT_EQ(whole.moments(bin).s4, blocks.moments(bin).s4);
  }
  EXPECT_EQ(whole.histories(), blocks.histories());

  // Real-valued scores: one pass and blocks agree to rounding; the same
  // blocks give the same bits whatever was done around them.
  Scores a(7), b(7);
  const TallyStatistics onePass =
      run(5000, 5000, [&](std::int64_t, ScoreBlock& s) { s.score(0, a.exponential()); });
  const TallyStatistics inBlocks =
      run(5000, 64, [&](std::int64_t, ScoreBlock& s) { s.score(0, b.exponential()); });
  EXPECT_NEAR(inBlocks.moments(0).s2 / onePass.moments(0).s2, 1, 1e-13);
  EXPECT_NEAR(inBlocks.moments(0).s4 / onePass.moments(0).s4, 1, 1e-13);
  EXPECT_EQ(inBlocks.histogram().total(), onePass.histogram().total());

  // A run split in two parts and appended equals the run of all the blocks
  // (to rounding: the parts' sums are added as wholes), chart included.
  Scores c(7);
  auto first = run(2560, 64, [&](std::int64_t, ScoreBlock& s) { s.score(0, c.exponential()); });
  const TallyStatistics second =
      run(2440, 64, [&](std::int64_t, ScoreBlock& s) { s.score(0, c.exponential()); });
  first.append(second);
  EXPECT_EQ(first.histories(), 5000);
  EXPECT_NEAR(first.moments(0).s2 / inBlocks.moments(0).s2, 1, 1e-13);
  const std::vector<ChartEntry> joined = first.fluctuationChart(),
                                all = inBlocks.fluctuationChart();
  ASSERT_EQ(joined.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(joined[i].histories, all[i].histories);
    EXPECT_NEAR(joined[i].estimate.mean, all[i].estimate.mean, 1e-13);
  }
}

TEST(TallyStatistics, ChartEntriesAtTwentiethsOnBlockBoundaries) {
  const TallyStatistics s = run(1000, 10, [](std::int64_t, ScoreBlock& b) { b.score(0, 1); });
  const std::vector<ChartEntry> chart = s.fluctuationChart();
  ASSERT_EQ(chart.size(), 20u);
  for (int j = 0; j < 20; ++j) {
    EXPECT_EQ(chart[j].histories, 50 * (j + 1));
    EXPECT_DOUBLE_EQ(chart[j].minutes, 0.005 * (j + 1));
    EXPECT_EQ(chart[j].estimate.mean, 1);
  }
  // Blocks of 300: the first boundary at or after each twentieth, repeats
  // dropped, the whole run last.
  const TallyStatistics coarse = run(1000, 300, [](std::int64_t, ScoreBlock& b) { b.score(0, 1); });
  std::vector<std::int64_t> at;
  for (const ChartEntry& e : coarse.fluctuationChart())
    at.push_back(e.histories);
  EXPECT_EQ(at, (std::vector<std::int64_t>{300, 600, 900, 1000}));
}

TEST(TallyStatistics, LongRunsKeepBoundedCheckpoints) {
  // 5000 blocks: the kept boundaries thin out, and the chart stays at
  // twentieths to within a block's stride.
  const TallyStatistics s = run(50000, 10, [](std::int64_t, ScoreBlock& b) { b.score(0, 1); });
  const std::vector<ChartEntry> chart = s.fluctuationChart();
  ASSERT_EQ(chart.size(), 20u);
  for (int j = 0; j < 19; ++j) {
    EXPECT_GE(chart[j].histories, 2500 * (j + 1));
    EXPECT_LT(chart[j].histories, 2500 * (j + 1) + 40);
  }
  EXPECT_EQ(chart.back().histories, 50000);
}

TEST(StatisticalChecks, AConvergingTallyPassesAll) {
  // Half-normal scores in one history of three: R falls as 1/sqrt(N), the
  // tail of the pdf falls faster than any power.
  Scores scores(1);
  const TallyStatistics s = run(60000, 100, [&](std::int64_t i, ScoreBlock& b) {
    const double x = scores.halfNormal();
    if (i % 3 == 0)
      b.score(0, x);
  });
  const StatisticalChecks c = s.checks(false);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(c.all()[k], CheckResult::passed) << "check " << k + 1;
  EXPECT_EQ(c.passedCount(), 10);
  ASSERT_TRUE(c.slope);
  EXPECT_GT(*c.slope, 3);
}

TEST(StatisticalChecks, OneHugeLateScoreMissesMeanAndVov) {
  Scores scores(11);
  const TallyStatistics s = run(60000, 100, [&](std::int64_t i, ScoreBlock& b) {
    const double x = scores.exponential();
    if (i % 3 == 0)
      b.score(0, x);
    if (i == 59000)
      b.score(0, 20000); // as much as all the others together
  });
  const StatisticalChecks c = s.checks(false);
  EXPECT_EQ(c.meanRandom, CheckResult::missed);
  EXPECT_EQ(c.vovSmall, CheckResult::missed);
  EXPECT_EQ(c.vovDecreasing, CheckResult::missed);
  EXPECT_EQ(c.errorDecreasing, CheckResult::missed);
  EXPECT_EQ(c.fomConstant, CheckResult::missed);
}

TEST(StatisticalChecks, WhatCannotBeComputedIsNeverPassed) {
  // Three blocks: too few chart entries in the last half for any trend,
  // and too few scores for a slope; the magnitudes are still judged.
  const TallyStatistics few =
      run(30, 10, [](std::int64_t i, ScoreBlock& b) { b.score(0, static_cast<double>(i % 4)); });
  const StatisticalChecks c = few.checks(false);
  EXPECT_EQ(c.meanRandom, CheckResult::notComputed);
  EXPECT_EQ(c.errorDecreasing, CheckResult::notComputed);
  EXPECT_EQ(c.errorInverseRoot, CheckResult::notComputed);
  EXPECT_EQ(c.vovDecreasing, CheckResult::notComputed);
  EXPECT_EQ(c.vovInverse, CheckResult::notComputed);
  EXPECT_EQ(c.fomConstant, CheckResult::notComputed);
  EXPECT_EQ(c.fomRandom, CheckResult::notComputed);
  EXPECT_EQ(c.pdfSlopeLarge, CheckResult::notComputed);
  EXPECT_FALSE(c.slope);
  EXPECT_EQ(c.errorSmall, CheckResult::missed); // R about 0.15
  EXPECT_NE(c.vovSmall, CheckResult::notComputed);

  // A tally that never scores: nothing is computed.
  const TallyStatistics empty = run(1000, 10, [](std::int64_t, ScoreBlock&) {});
  for (CheckResult r : empty.checks(false).all())
    EXPECT_EQ(r, CheckResult::notComputed);
  EXPECT_EQ(empty.checks(false).passedCount(), 0);

  // Equal scores: no spread, so no logarithm of R or VOV, and every score
  // in one bin of the histogram: no slope.
  const TallyStatistics equal = run(1000, 10, [](std::int64_t, ScoreBlock& b) { b.score(0, 2); });
  const StatisticalChecks e = equal.checks(false);
  EXPECT_EQ(e.errorSmall, CheckResult::passed);
  EXPECT_EQ(e.errorInverseRoot, CheckResult::notComputed);
  EXPECT_EQ(e.vovInverse, CheckResult::notComputed);
  EXPECT_EQ(e.fomConstant, CheckResult::notComputed);
  EXPECT_EQ(e.pdfSlopeLarge, CheckResult::notComputed);
}

TEST(StatisticalChecks, PointDetectorsNeedTheSmallerError) {
  // R about 0.07: enough for a cell tally, not for a point detector.
  Scores scores(5);
  const TallyStatistics s =
      run(200, 10, [&](std::int64_t, ScoreBlock& b) { b.score(0, scores.exponential()); });
  const double r = *s.estimate(0).relativeError;
  ASSERT_GT(r, 0.05);
  ASSERT_LT(r, 0.10);
  EXPECT_EQ(s.checks(false).errorSmall, CheckResult::passed);
  EXPECT_EQ(s.checks(true).errorSmall, CheckResult::missed);
}

TEST(PdfSlope, RecoversParetoTails) {
  // P(X > x) = x^-alpha: the pdf's slope is alpha + 1. From the 200-odd
  // largest of 100 000 scores the exponent is known to about 7 %.
  for (double alpha : {1.5, 2.0, 4.0}) {
    Scores scores(static_cast<std::uint64_t>(alpha * 100));
    ScoreHistogram h;
    for (int i = 0; i < 100000; ++i)
      h.add(scores.pareto(alpha));
    const std::optional<double> slope = pdfSlope(h);
    ASSERT_TRUE(slope) << alpha;
    EXPECT_NEAR(*slope, alpha + 1, 0.2 * alpha) << alpha;
  }
  // Too few scores for a tail above the peak.
  ScoreHistogram few;
  for (int i = 1; i <= 150; ++i)
    few.add(i);
  EXPECT_FALSE(pdfSlope(few));
  // Bins hold [10^(k/10), 10^((k+1)/10)): 1 and 1.2 share one, 1.3 is next.
  ScoreHistogram edges;
  edges.add(1);
  edges.add(1.2);
  edges.add(1.3);
  int first = -1;
  for (int k = 0; k < ScoreHistogram::kBins; ++k)
    if (edges.count(k) > 0 && first < 0)
      first = k;
  ASSERT_GE(first, 0);
  EXPECT_EQ(edges.count(first), 2);
  EXPECT_EQ(edges.count(first + 1), 1);
  EXPECT_DOUBLE_EQ(ScoreHistogram::lowerEdge(first), 1);
}

} // namespace
