#pragma once

// The statistics of a tally from its per-history scores, as MCNP defines
// them: a history's score in a bin is the sum of its contributions there;
// over N histories the sums of the scores and of their 2nd, 3rd and 4th
// powers give the mean, the relative error R, the variance of the variance
// VOV and the figure of merit FOM = 1 / (R^2 T), T in minutes. The tally
// fluctuation chart follows the chart bin (one bin of the tally) through the
// run, and the ten statistical checks read it.
//
// Deterministic on any number of threads: scores are gathered per block of
// consecutive histories (ScoreBlock, the caller fixes the block size, not
// the thread count), and blocks are added to the run's statistics in
// history order (TallyStatistics::addBlock). The chart's checkpoints fall
// on block boundaries.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace transport {

// Sums over histories of a bin's history score x: sum x, x^2, x^3, x^4.
struct ScoreMoments {
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  void add(double x) {
    const double x2 = x * x;
    s1 += x;
    s2 += x2;
    s3 += x2 * x;
    s4 += x2 * x2;
  }
  void add(const ScoreMoments& other) {
    s1 += other.s1;
    s2 += other.s2;
    s3 += other.s3;
    s4 += other.s4;
  }
};

// What the moments of N histories say (minutes: the run time for the FOM).
// A zero mean leaves R, VOV and FOM unset; a zero variance gives R = 0,
// VOV = 0 and no FOM; no time (minutes <= 0) gives no FOM.
struct BinEstimate {
  double mean = 0;
  std::optional<double> relativeError, vov, fom;
};
BinEstimate estimate(const ScoreMoments& moments, std::int64_t histories, double minutes);

// Nonzero history scores counted in logarithmic bins of fixed edges (ten per
// decade, 10^(k/10) <= |x| < 10^((k+1)/10)), so that histograms of blocks
// add up; for the slope of the tail of the score pdf.
class ScoreHistogram {
public:
  static constexpr int kBinsPerDecade = 10;
  static constexpr int kLowestDecade = -40, kHighestDecade = 40;
  static constexpr int kBins = (kHighestDecade - kLowestDecade) * kBinsPerDecade;

  void add(double score); // zero scores are not counted
  void add(const ScoreHistogram& other);
  // The bin a nonzero score falls in, and one more count in bin k: a block
  // of histories can keep the bins it hit instead of a whole histogram.
  static int binOf(double score);
  void addToBin(int k) { ++counts_[k]; }
  void clear() { counts_.fill(0); }

  // Bin k spans [lowerEdge(k), lowerEdge(k + 1)).
  static double lowerEdge(int k);
  std::int64_t count(int k) const { return counts_[k]; }
  std::int64_t total() const;

private:
  std::array<std::int64_t, kBins> counts_{};
};

// The slope n of the pdf's tail f(x) ~ 1/x^n from the bins of the largest
// scores: whole bins from the highest down until they hold at least
// kMinTailScores scores, all above the histogram's peak; n is the maximum-
// likelihood exponent of a power law over those bins. Nothing when there
// are too few large scores (fewer than kMinTailScores above the peak, or
// all in one bin). A slope above 10 is given as 10 (a tail steeper than any
// that matters).
constexpr std::int64_t kMinTailScores = 200;
std::optional<double> pdfSlope(const ScoreHistogram& histogram);

// The scores of a tally's bins (indices 0 .. bins - 1) over one block of
// consecutive histories. A history adds contributions to any bins
// (`score`); endHistory adds each bin's history score (the sum of its
// contributions) to the moments once, and the chart bin's nonzero history
// score to the histogram. Memory is set up once: clear() readies the block
// for the next one without allocating.
class ScoreBlock {
public:
  ScoreBlock(int bins, int chartBin);

  void score(int bin, double contribution);
  void endHistory();
  void clear();

  int bins() const { return static_cast<int>(moments_.size()); }
  int chartBin() const { return chartBin_; }
  std::int64_t histories() const { return histories_; }
  const ScoreMoments& moments(int bin) const { return moments_[bin]; }
  const ScoreHistogram& histogram() const { return histogram_; }

private:
  int chartBin_;
  std::int64_t histories_ = 0;
  std::vector<ScoreMoments> moments_;
  std::vector<double> current_; // this history's score per bin
  std::vector<char> touched_;   // whether the bin is in `scored_`
  std::vector<int> scored_;     // bins this history has added to
  ScoreHistogram histogram_;
};

// One line of the tally fluctuation chart: the chart bin after N histories.
struct ChartEntry {
  std::int64_t histories = 0;
  double minutes = 0;
  BinEstimate estimate;
};

// The ten statistical checks of the chart bin, on the tally fluctuation
// chart's entries of the last half of the run (from half the histories on):
//  1 mean random: not rising or falling throughout, and every mean within
//    three of its standard errors of the final mean;
//  2 R < 0.10 (0.05 for a point detector) at the end;
//  3 R never rising; 4 the least-squares slope of ln R on ln N within 0.25
//    of -1/2;
//  5 VOV < 0.10 at the end;
//  6 VOV never rising; 7 the slope of ln VOV on ln N within 0.5 of -1;
//  8 FOM constant: the slope of ln FOM on ln N within 0.5 of 0;
//  9 FOM random: not rising or falling throughout;
// 10 the pdf slope of the largest scores above 3.
// A check is not computed when the final mean is zero, when the last half
// has fewer than kMinHalfEntries entries or an entry without a mean and R
// (too few histories), when a value it needs is zero (logarithms) or has
// no time (FOM), or when the pdf slope cannot be fitted.
constexpr std::size_t kMinHalfEntries = 4;
enum class CheckResult { passed, missed, notComputed };
struct StatisticalChecks {
  CheckResult meanRandom = CheckResult::notComputed;       // 1: no trend over the last half
  CheckResult errorSmall = CheckResult::notComputed;       // 2: R < 0.10 (0.05 detectors)
  CheckResult errorDecreasing = CheckResult::notComputed;  // 3: R never rises, last half
  CheckResult errorInverseRoot = CheckResult::notComputed; // 4: R ~ 1/sqrt(N), last half
  CheckResult vovSmall = CheckResult::notComputed;         // 5: VOV < 0.10
  CheckResult vovDecreasing = CheckResult::notComputed;    // 6: VOV never rises, last half
  CheckResult vovInverse = CheckResult::notComputed;       // 7: VOV ~ 1/N, last half
  CheckResult fomConstant = CheckResult::notComputed;      // 8: FOM constant, last half
  CheckResult fomRandom = CheckResult::notComputed;        // 9: no trend in FOM, last half
  CheckResult pdfSlopeLarge = CheckResult::notComputed;    // 10: pdf slope > 3
  std::optional<double> slope;                             // the fitted pdf slope, when computed

  // The ten in the order above.
  std::array<CheckResult, 10> all() const;
  int passedCount() const;
};

// The run's statistics of one tally: blocks added in history order.
class TallyStatistics {
public:
  TallyStatistics(int bins, int chartBin);

  // Adds the next block of histories; `minutes` is the run's time when the
  // block ends (for the FOM of the chart). Blocks must come in history
  // order and match the tally's bins.
  void addBlock(const ScoreBlock& block, double minutes);
  // Adds a later part of the run (the histories after these, as a split
  // run's next part), with its chart shifted after this one's.
  void append(const TallyStatistics& later);

  int bins() const { return static_cast<int>(moments_.size()); }
  int chartBin() const { return chartBin_; }
  std::int64_t histories() const { return histories_; }
  double minutes() const { return minutes_; }
  const ScoreMoments& moments(int bin) const { return moments_[bin]; }
  BinEstimate estimate(int bin) const {
    return transport::estimate(moments_[bin], histories_, minutes_);
  }
  const ScoreHistogram& histogram() const { return histogram_; }

  // The tally fluctuation chart: for j = 1 .. entries, the first kept block
  // boundary at or after j/entries of the histories (repeats dropped); the
  // last entry is the whole run.
  std::vector<ChartEntry> fluctuationChart(int entries = 20) const;

  // The ten checks on the chart of `entries` lines; R's limit is 0.05 for a
  // point detector, 0.10 otherwise.
  StatisticalChecks checks(bool pointDetector, int entries = 20) const;

private:
  struct Checkpoint {
    std::int64_t histories;
    double minutes;
    ScoreMoments moments; // the chart bin's
  };

  void keepCheckpoint(const Checkpoint& checkpoint);

  int chartBin_;
  std::int64_t histories_ = 0;
  double minutes_ = 0;
  std::vector<ScoreMoments> moments_;
  // The chart bin at block boundaries: every `stride_`-th one; when there
  // are kMaxCheckpoints, every second is dropped and the stride doubles, so
  // that a long run keeps bounded memory.
  static constexpr std::size_t kMaxCheckpoints = 2048;
  std::vector<Checkpoint> checkpoints_;
  std::int64_t blocks_ = 0, stride_ = 1;
  ScoreHistogram histogram_;
};

// The checks on a given chart (ordered by histories) and the chart bin's
// score histogram; what TallyStatistics::checks uses.
StatisticalChecks statisticalChecks(const std::vector<ChartEntry>& chart,
                                    const ScoreHistogram& histogram, bool pointDetector);

// "passed", "missed" or "not computed".
const char* checkName(CheckResult result);

} // namespace transport
