/*
 * Combines several runs of one deck into a single output whose numbers stand for all their
 * histories together. Control enters at mergeRuns, which holds each run against the first one
 * before it changes anything, then copies the first run as a frame and fills in the merged
 * numbers. Tallies and bins are paired by index alone afterwards, which is sound only because that
 * check has passed.
 */
#include "mcnp/merge.h"

#include "workdir/file_error.h"

#include <cmath>

namespace mcnp {

namespace {

std::string describe(const TallyBin& bin) {
  std::string text = bin.label;
  // Axes with an empty label are left out: cell 8, uncollided, energy total reads "8 uncollided,
  // energy total".
  const std::pair<const char*, const std::string*> axes[] = {
      {"user bin", &bin.user}, {"segment", &bin.segment}, {"multiplier", &bin.multiplier},
      {"cosine", &bin.cosine}, {"energy", &bin.energy},   {"time", &bin.time},
  };
  if (bin.uncollided)
    text += " uncollided";
  for (const auto& [name, label] : axes)
    if (!label->empty())
      text += std::string(", ") + name + " " + *label;
  return text;
}

// Labels are compared as text, so "1.0" and "1.00" are different bins. The mean and error are left
// out, as they differ between runs.
bool sameBin(const TallyBin& a, const TallyBin& b) {
  return a.label == b.label && a.uncollided == b.uncollided && a.user == b.user &&
         a.segment == b.segment && a.multiplier == b.multiplier && a.cosine == b.cosine &&
         a.energy == b.energy && a.time == b.time;
}

// The count printed with the tally wins; the run's total stands in when the tally has none.
long long historiesOf(const McnpOutput& run, const Tally& tally) {
  return tally.histories > 0 ? tally.histories : run.historiesDone;
}

[[noreturn]] void refuse(const McnpOutput& run, const std::string& problem) {
  throw MergeError(run.file + ": " + problem + ": not a run of the same deck, nothing merged");
}

// The run must be of the first run's deck: the same title, tallies, tally
// types and bins.
void checkSameLayout(const McnpOutput& first, const McnpOutput& run) {
  if (!run.finished())
    throw MergeError(run.file + ": " + run.unfinishedReason() + ", nothing merged");
  if (run.title != first.title)
    refuse(run, "its title " + workdir::quoted(run.title) + " is not " +
                    workdir::quoted(first.title) + " of " + first.file);
  if (run.tallies.size() != first.tallies.size())
    refuse(run, "it has " + std::to_string(run.tallies.size()) + " tallies, " + first.file +
                    " has " + std::to_string(first.tallies.size()));
  for (std::size_t i = 0; i < first.tallies.size(); ++i) {
    const Tally& a = first.tallies[i];
    const Tally& b = run.tallies[i];
    const std::string name = "tally " + std::to_string(a.number);
    if (a.number != b.number)
      refuse(run, "its tally " + std::to_string(b.number) + " stands where " + first.file +
                      " has " + name);
    if (a.type != b.type)
      refuse(run, name + " is of type " + std::to_string(b.type) + ", in " + first.file +
                      " of type " + std::to_string(a.type));
    // A run without histories would carry no weight in the mean, and mergedRelativeError divides
    // by this count.
    if (historiesOf(run, b) <= 0)
      refuse(run, name + " has no history count");
    // The sizes must agree before the loop below indexes both lists.
    if (a.bins.size() != b.bins.size())
      refuse(run, name + " has " + std::to_string(b.bins.size()) + " bins, in " + first.file + " " +
                      std::to_string(a.bins.size()));
    for (std::size_t j = 0; j < a.bins.size(); ++j)
      if (!sameBin(a.bins[j], b.bins[j]))
        refuse(run, name + " bin " + std::to_string(j + 1) + " is " + describe(b.bins[j]) +
                        ", in " + first.file + " " + describe(a.bins[j]));
  }
}

} // namespace

// Weights each mean by its histories: 1000 at 2 and 3000 at 4 give 14000 / 4000 = 3.5.
double mergedMean(const std::vector<RunValue>& values) {
  double sum = 0;
  long long histories = 0;
  for (const RunValue& v : values) {
    sum += static_cast<double>(v.histories) * v.mean;
    histories += v.histories;
  }
  return histories > 0 ? sum / static_cast<double>(histories) : 0;
}

// Two runs of 100 histories, each with mean 1 and error 0.1, give s1 = 200 and s2 = 400, so the
// square is 0.01 - 0.005 and the result about 0.071.
double mergedRelativeError(const std::vector<RunValue>& values) {
  // The sums of the scores and of their squares of each run, from its mean
  // and relative error: R^2 = S2 / S1^2 - 1/N.
  double s1 = 0, s2 = 0;
  long long histories = 0;
  for (const RunValue& v : values) {
    const double n = static_cast<double>(v.histories);
    const double sum = n * v.mean;
    s1 += sum;
    // The formula above solved for S2; n must be above zero.
    s2 += sum * sum * (v.relativeError * v.relativeError + 1 / n);
    histories += v.histories;
  }
  // With a zero sum the relative error has no meaning, and the division below would fail.
  if (s1 == 0 || histories == 0)
    return 0;
  const double squared = s2 / (s1 * s1) - 1 / static_cast<double>(histories);
  // Rounding can leave a tiny negative value, whose root would be NaN.
  return squared > 0 ? std::sqrt(squared) : 0;
}

McnpOutput mergeRuns(const std::vector<McnpOutput>& runs) {
  if (runs.empty())
    throw MergeError("no runs to merge");
  const McnpOutput& first = runs.front();
  // The first run is checked against itself too, so that its end and its history counts are also
  // tested.
  for (const McnpOutput& run : runs)
    checkSameLayout(first, run);
  McnpOutput merged = first;
  merged.file = "merge of " + std::to_string(runs.size()) + " runs";
  merged.warnings.clear();
  merged.historiesDone = 0;
  for (const McnpOutput& run : runs) {
    merged.historiesDone += run.historiesDone > 0 ? run.historiesDone : 0;
    merged.producer = combinedProducer(merged.producer, run.producer);
  }
  // One slot per run, overwritten for each bin.
  std::vector<RunValue> values(runs.size());
  for (std::size_t i = 0; i < merged.tallies.size(); ++i) {
    Tally& tally = merged.tallies[i];
    // The copy still holds the first run's count, which the loop adds again.
    tally.histories = 0;
    for (const McnpOutput& run : runs)
      tally.histories += historiesOf(run, run.tallies[i]);
    for (std::size_t j = 0; j < tally.bins.size(); ++j) {
      for (std::size_t r = 0; r < runs.size(); ++r) {
        const Tally& part = runs[r].tallies[i];
        values[r] = {historiesOf(runs[r], part), part.bins[j].mean, part.bins[j].relativeError};
      }
      tally.bins[j].mean = mergedMean(values);
      tally.bins[j].relativeError = mergedRelativeError(values);
    }
    // A check passes when it passed in every run; it is missed when any run
    // missed it, and not computed when any run did not compute it.
    bool known = true;
    std::array<Check, 10> merged10;
    merged10.fill(Check::passed);
    for (const McnpOutput& run : runs) {
      const auto& checks = run.tallies[i].checks;
      if (!checks) {
        // One run without checks leaves all ten unknown for this tally.
        known = false;
        break;
      }
      for (std::size_t c = 0; c < 10; ++c) {
        const Check check = (*checks)[c];
        // "Not computed" replaces only "passed", so a miss stays whatever the order of the runs.
        if (check == Check::missed || (check == Check::notComputed && merged10[c] == Check::passed))
          merged10[c] = check;
      }
    }
    tally.checks = known ? std::optional<std::array<Check, 10>>(merged10) : std::nullopt;
    // The status text and the chart copied from the first run describe that run alone.
    tally.checkStatus.clear();
    tally.chart.clear();
  }
  return merged;
}

} // namespace mcnp
