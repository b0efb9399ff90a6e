#include "transport/tally_statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace transport {

BinEstimate estimate(const ScoreMoments& m, std::int64_t histories, double minutes) {
  BinEstimate out;
  if (histories <= 0)
    return out;
  // Long double: the central moments come from differences of the sums.
  const long double n = static_cast<long double>(histories);
  const long double mean = m.s1 / n;
  out.mean = static_cast<double>(mean);
  if (mean == 0 || histories < 2)
    return out;
  // R = S_mean / mean, S_mean^2 = (sum x^2 / N - mean^2) / (N - 1).
  const long double spread = std::max<long double>(0, m.s2 / n - mean * mean);
  const long double r = std::sqrt(spread / (n - 1)) / std::abs(mean);
  out.relativeError = static_cast<double>(r);
  // VOV = sum (x - mean)^4 / (sum (x - mean)^2)^2 - 1/N, the sums of
  // powers of (x - mean) written with the sums of powers of x.
  const long double second = m.s2 - n * mean * mean;
  const long double fourth =
      m.s4 - 4 * mean * m.s3 + 6 * mean * mean * m.s2 - 3 * n * mean * mean * mean * mean;
  out.vov = second > 0
                ? static_cast<double>(std::max<long double>(0, fourth / (second * second) - 1 / n))
                : 0.0;
  // FOM = 1 / (R^2 T).
  if (r > 0 && minutes > 0)
    out.fom = static_cast<double>(1 / (r * r * minutes));
  return out;
}

// --- The score histogram and the slope of its tail.

namespace {

constexpr int kFirstBin = ScoreHistogram::kLowestDecade * ScoreHistogram::kBinsPerDecade;

} // namespace

int ScoreHistogram::binOf(double score) {
  const double k = std::floor(kBinsPerDecade * std::log10(std::abs(score)));
  if (!(k >= kFirstBin)) // also NaN
    return 0;
  return static_cast<int>(std::min<double>(k - kFirstBin, kBins - 1));
}

void ScoreHistogram::add(double score) {
  if (score != 0)
    ++counts_[binOf(score)];
}

void ScoreHistogram::add(const ScoreHistogram& other) {
  for (int k = 0; k < kBins; ++k)
    counts_[k] += other.counts_[k];
}

double ScoreHistogram::lowerEdge(int k) {
  return std::pow(10.0, static_cast<double>(k + kFirstBin) / kBinsPerDecade);
}

std::int64_t ScoreHistogram::total() const {
  std::int64_t sum = 0;
  for (std::int64_t c : counts_)
    sum += c;
  return sum;
}

std::optional<double> pdfSlope(const ScoreHistogram& histogram) {
  const int bins = ScoreHistogram::kBins;
  int peak = 0;
  for (int k = 1; k < bins; ++k)
    if (histogram.count(k) > histogram.count(peak))
      peak = k;
  if (histogram.count(peak) == 0)
    return std::nullopt;
  // The tail: whole bins from the top down until they hold enough scores,
  // all above the peak.
  int top = bins - 1;
  while (histogram.count(top) == 0)
    --top;
  std::int64_t scores = 0;
  int low = top + 1;
  while (scores < kMinTailScores && low - 1 > peak)
    scores += histogram.count(--low);
  if (scores < kMinTailScores || low == top)
    return std::nullopt;
  // A power law f(x) ~ x^-n above the tail's lowest edge puts a fraction
  // q^j (1 - q) of the tail's scores in its j-th bin, q = 10^(-(n - 1)/10):
  // a geometric law, whose maximum-likelihood q is D / (C + D) for C scores
  // of bin offsets summing to D.
  std::int64_t offsets = 0;
  for (int k = low; k <= top; ++k)
    offsets += histogram.count(k) * (k - low);
  constexpr double kSteepest = 10;
  const double q = static_cast<double>(offsets) / static_cast<double>(scores + offsets);
  const double slope = 1 - ScoreHistogram::kBinsPerDecade * std::log10(q);
  return std::min(slope, kSteepest);
}

// --- The scores of a block of histories.

ScoreBlock::ScoreBlock(int bins, int chartBin)
    : chartBin_(chartBin), moments_(bins), current_(bins), touched_(bins) {
  if (bins <= 0 || chartBin < 0 || chartBin >= bins)
    throw std::invalid_argument("a tally's chart bin must be one of its bins");
  scored_.reserve(bins);
}

void ScoreBlock::score(int bin, double contribution) {
  if (!touched_[bin]) {
    touched_[bin] = 1;
    scored_.push_back(bin);
  }
  current_[bin] += contribution;
}

void ScoreBlock::endHistory() {
  for (int bin : scored_) {
    moments_[bin].add(current_[bin]);
    if (bin == chartBin_)
      histogram_.add(current_[bin]);
    current_[bin] = 0;
    touched_[bin] = 0;
  }
  scored_.clear();
  ++histories_;
}

void ScoreBlock::clear() {
  std::fill(moments_.begin(), moments_.end(), ScoreMoments{});
  std::fill(current_.begin(), current_.end(), 0.0);
  std::fill(touched_.begin(), touched_.end(), 0);
  scored_.clear();
  histogram_.clear();
  histories_ = 0;
}

// --- The run's statistics.

TallyStatistics::TallyStatistics(int bins, int chartBin) : chartBin_(chartBin), moments_(bins) {
  if (bins <= 0 || chartBin < 0 || chartBin >= bins)
    throw std::invalid_argument("a tally's chart bin must be one of its bins");
}

void TallyStatistics::addBlock(const ScoreBlock& block, double minutes) {
  if (block.bins() != bins() || block.chartBin() != chartBin_)
    throw std::invalid_argument("a block of scores of another tally");
  for (int b = 0; b < bins(); ++b)
    moments_[b].add(block.moments(b));
  histogram_.add(block.histogram());
  histories_ += block.histories();
  minutes_ = minutes;
  ++blocks_;
  if (blocks_ % stride_ == 0)
    keepCheckpoint({histories_, minutes_, moments_[chartBin_]});
}

void TallyStatistics::keepCheckpoint(const Checkpoint& checkpoint) {
  checkpoints_.push_back(checkpoint);
  if (checkpoints_.size() < kMaxCheckpoints)
    return;
  // Keep the 2nd, 4th, ...: the boundaries of every (2 stride)-th block.
  std::size_t kept = 0;
  for (std::size_t i = 1; i < checkpoints_.size(); i += 2)
    checkpoints_[kept++] = checkpoints_[i];
  checkpoints_.resize(kept);
  stride_ *= 2;
}

void TallyStatistics::append(const TallyStatistics& later) {
  if (later.bins() != bins() || later.chartBin_ != chartBin_)
    throw std::invalid_argument("statistics of another tally");
  const ScoreMoments before = moments_[chartBin_];
  for (const Checkpoint& c : later.checkpoints_) {
    Checkpoint shifted = c;
    shifted.histories += histories_;
    shifted.minutes += minutes_;
    shifted.moments = before;
    shifted.moments.add(c.moments);
    keepCheckpoint(shifted);
  }
  for (int b = 0; b < bins(); ++b)
    moments_[b].add(later.moments_[b]);
  histogram_.add(later.histogram_);
  histories_ += later.histories_;
  minutes_ += later.minutes_;
  blocks_ += later.blocks_;
}

std::vector<ChartEntry> TallyStatistics::fluctuationChart(int entries) const {
  std::vector<ChartEntry> chart;
  if (histories_ == 0 || entries <= 0)
    return chart;
  std::size_t next = 0;
  for (int j = 1; j <= entries; ++j) {
    // The first kept boundary at or after j/entries of the histories.
    const std::int64_t target = (histories_ * j + entries - 1) / entries;
    while (next < checkpoints_.size() && checkpoints_[next].histories < target)
      ++next;
    ChartEntry entry;
    if (j < entries && next < checkpoints_.size()) {
      const Checkpoint& c = checkpoints_[next];
      entry = {c.histories, c.minutes, transport::estimate(c.moments, c.histories, c.minutes)};
    } else {
      entry = {histories_, minutes_, estimate(chartBin_)};
    }
    if (chart.empty() || chart.back().histories < entry.histories)
      chart.push_back(entry);
  }
  return chart;
}

StatisticalChecks TallyStatistics::checks(bool pointDetector, int entries) const {
  return statisticalChecks(fluctuationChart(entries), histogram_, pointDetector);
}

// --- The ten checks.

namespace {

CheckResult passedIf(bool ok) {
  return ok ? CheckResult::passed : CheckResult::missed;
}

// Whether the values rise throughout or fall throughout (a trend).
bool monotonic(const std::vector<double>& v) {
  bool rises = false, falls = false;
  for (std::size_t i = 1; i < v.size(); ++i) {
    rises = rises || v[i] > v[i - 1];
    falls = falls || v[i] < v[i - 1];
  }
  return rises != falls;
}

bool neverRises(const std::vector<double>& v) {
  for (std::size_t i = 1; i < v.size(); ++i)
    if (v[i] > v[i - 1])
      return false;
  return true;
}

// The least-squares slope of ln y against ln N.
double logSlope(const std::vector<double>& n, const std::vector<double>& y) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double m = static_cast<double>(n.size());
  for (std::size_t i = 0; i < n.size(); ++i) {
    const double x = std::log(n[i]), v = std::log(y[i]);
    sx += x;
    sy += v;
    sxx += x * x;
    sxy += x * v;
  }
  return (m * sxy - sx * sy) / (m * sxx - sx * sx);
}

bool allPositive(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return x > 0; });
}

} // namespace

StatisticalChecks statisticalChecks(const std::vector<ChartEntry>& chart,
                                    const ScoreHistogram& histogram, bool pointDetector) {
  StatisticalChecks out;
  if (chart.empty() || chart.back().estimate.mean == 0)
    return out;
  const ChartEntry& last = chart.back();
  if (last.estimate.relativeError)
    out.errorSmall = passedIf(*last.estimate.relativeError < (pointDetector ? 0.05 : 0.10));
  if (last.estimate.vov)
    out.vovSmall = passedIf(*last.estimate.vov < 0.10);
  out.slope = pdfSlope(histogram);
  if (out.slope)
    out.pdfSlopeLarge = passedIf(*out.slope > 3);

  // The last half of the run: the entries from half the histories on, each
  // with a mean and a relative error.
  std::vector<double> n, mean, sigma, r, vov, fom;
  bool complete = true, timed = true;
  for (const ChartEntry& e : chart) {
    if (2 * e.histories < last.histories)
      continue;
    if (e.estimate.mean == 0 || !e.estimate.relativeError || !e.estimate.vov) {
      complete = false;
      break;
    }
    n.push_back(static_cast<double>(e.histories));
    mean.push_back(e.estimate.mean);
    sigma.push_back(*e.estimate.relativeError * std::abs(e.estimate.mean));
    r.push_back(*e.estimate.relativeError);
    vov.push_back(*e.estimate.vov);
    if (e.estimate.fom)
      fom.push_back(*e.estimate.fom);
    else
      timed = false;
  }
  if (!complete || n.size() < kMinHalfEntries)
    return out;

  // 1: no trend in the mean: not rising or falling throughout, and each
  // mean within three of its standard errors of the final one (a late
  // large score moves the final mean far from all before it).
  bool near = true;
  for (std::size_t i = 0; i < mean.size(); ++i)
    near = near && std::abs(mean[i] - last.estimate.mean) <= 3 * sigma[i];
  out.meanRandom = passedIf(near && !monotonic(mean));
  // 3, 4: R never rising; its log-log slope within 0.25 of -1/2.
  out.errorDecreasing = passedIf(neverRises(r));
  if (allPositive(r))
    out.errorInverseRoot = passedIf(std::abs(logSlope(n, r) + 0.5) <= 0.25);
  // 6, 7: VOV never rising; its log-log slope within 0.5 of -1.
  out.vovDecreasing = passedIf(neverRises(vov));
  if (allPositive(vov))
    out.vovInverse = passedIf(std::abs(logSlope(n, vov) + 1) <= 0.5);
  // 8, 9: the FOM without a trend in size (log-log slope within 0.5 of 0,
  // as R^2 and T each within 0.25 of theirs give) and not rising or
  // falling throughout.
  if (timed) {
    out.fomConstant = passedIf(std::abs(logSlope(n, fom)) <= 0.5);
    out.fomRandom = passedIf(!monotonic(fom));
  }
  return out;
}

std::array<CheckResult, 10> StatisticalChecks::all() const {
  return {meanRandom,    errorSmall, errorDecreasing, errorInverseRoot, vovSmall,
          vovDecreasing, vovInverse, fomConstant,     fomRandom,        pdfSlopeLarge};
}

int StatisticalChecks::passedCount() const {
  int count = 0;
  for (CheckResult c : all())
    count += c == CheckResult::passed;
  return count;
}

const char* checkName(CheckResult result) {
  switch (result) {
  case CheckResult::passed:
    return "passed";
  case CheckResult::missed:
    return "missed";
  case CheckResult::notComputed:
    return "not computed";
  }
  return "not computed";
}

} // namespace transport
