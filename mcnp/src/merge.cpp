#include "mcnp/merge.h"

#include "cli/shown_text.h"
#include "workdir/file_error.h"

#include <cmath>

namespace mcnp {

namespace {

std::string describe(const TallyBin& bin) {
  std::string text = bin.label;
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

bool sameBin(const TallyBin& a, const TallyBin& b) {
  return a.label == b.label && a.uncollided == b.uncollided && a.user == b.user &&
         a.segment == b.segment && a.multiplier == b.multiplier && a.cosine == b.cosine &&
         a.energy == b.energy && a.time == b.time;
}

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
    refuse(run, "its title " + cli::quoted(run.title) + " is not " + cli::quoted(first.title) +
                    " of " + first.file);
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
    if (historiesOf(run, b) <= 0)
      refuse(run, name + " has no history count");
    if (a.bins.size() != b.bins.size())
      refuse(run, name + " has " + std::to_string(b.bins.size()) + " bins, in " + first.file + " " +
                      std::to_string(a.bins.size()));
    for (std::size_t j = 0; j < a.bins.size(); ++j)
      if (!sameBin(a.bins[j], b.bins[j]))
        refuse(run, name + " bin " + std::to_string(j + 1) + " is " + describe(b.bins[j]) +
                        ", in " + first.file + " " + describe(a.bins[j]));
  }
}

// Every bin's mean and error the same: the results of one run.
bool sameValues(const McnpOutput& a, const McnpOutput& b) {
  for (std::size_t i = 0; i < a.tallies.size(); ++i)
    for (std::size_t j = 0; j < a.tallies[i].bins.size(); ++j)
      if (a.tallies[i].bins[j].mean != b.tallies[i].bins[j].mean ||
          a.tallies[i].bins[j].relativeError != b.tallies[i].bins[j].relativeError)
        return false;
  return true;
}

// The histories a run's echo gives it: from its rand card's first history,
// as many as its nps card (or, without one, as it did).
std::string historyRange(const McnpOutput& run, long long& first, long long& last) {
  first = run.echo.firstHistory;
  last = first + (run.echo.histories >= 0 ? run.echo.histories : run.historiesDone) - 1;
  return std::to_string(first) + " to " + std::to_string(last);
}

// Runs of one deck must be independent: when both echo their input, the
// same deck but for its rand and nps cards, and no history of one seed
// run twice; never one run twice (a copy of a file, the same MCTAL file
// under two names).
void checkIndependent(const McnpOutput& earlier, const McnpOutput& run) {
  auto twice = [&](const std::string& why) {
    throw MergeError(run.file + ": the same run as " + earlier.file + " (" + why +
                     "): one run counted twice, nothing merged");
  };
  if (earlier.echo.known() && run.echo.known()) {
    if (earlier.echo.deck != run.echo.deck)
      refuse(run, "its input (echoed at its top) is not that of " + earlier.file);
    if (earlier.echo.whole == run.echo.whole && earlier.historiesDone == run.historiesDone)
      twice("the same input, random numbers and histories");
    long long a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    const std::string a = historyRange(earlier, a0, a1), b = historyRange(run, b0, b1);
    if (earlier.echo.seed == run.echo.seed && a0 <= b1 && b0 <= a1)
      throw MergeError(run.file + ": its histories " + b + " overlap " + earlier.file + "'s " + a +
                       " of the same random numbers (seed " + run.echo.seed +
                       "): not independent runs, nothing merged");
    return;
  }
  // Without an echo: a MCTAL header's problem time and random numbers (0
  // where a writer did not know them), an output's problem time and results.
  if (earlier.problemId.empty() || earlier.problemId != run.problemId ||
      earlier.historiesDone != run.historiesDone || earlier.randomNumbers != run.randomNumbers)
    return;
  if (run.randomNumbers > 0)
    twice("problem time " + run.problemId + ", the same histories and random numbers");
  if (run.randomNumbers < 0 && sameValues(earlier, run))
    twice("problem time " + run.problemId + ", the same histories and results");
}

} // namespace

double mergedMean(const std::vector<RunValue>& values) {
  double sum = 0;
  long long histories = 0;
  for (const RunValue& v : values) {
    sum += static_cast<double>(v.histories) * v.mean;
    histories += v.histories;
  }
  return histories > 0 ? sum / static_cast<double>(histories) : 0;
}

double mergedRelativeError(const std::vector<RunValue>& values) {
  // The sums of the scores and of their squares of each run, from its mean
  // and relative error: R^2 = S2 / S1^2 - 1/N.
  double s1 = 0, s2 = 0;
  long long histories = 0;
  for (const RunValue& v : values) {
    const double n = static_cast<double>(v.histories);
    const double sum = n * v.mean;
    s1 += sum;
    s2 += sum * sum * (v.relativeError * v.relativeError + 1 / n);
    histories += v.histories;
  }
  if (s1 == 0 || histories == 0)
    return 0;
  const double squared = s2 / (s1 * s1) - 1 / static_cast<double>(histories);
  return squared > 0 ? std::sqrt(squared) : 0;
}

McnpOutput mergeRuns(const std::vector<McnpOutput>& runs) {
  if (runs.empty())
    throw MergeError("no runs to merge");
  const McnpOutput& first = runs.front();
  for (const McnpOutput& run : runs)
    checkSameLayout(first, run);
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      checkIndependent(runs[j], runs[i]);
  McnpOutput merged = first;
  merged.file = "merge of " + std::to_string(runs.size()) + " runs";
  merged.warnings.clear();
  // No one run's echo, time or random numbers.
  merged.echo = EchoedInput();
  merged.problemId.clear();
  merged.randomNumbers = -1;
  merged.historiesDone = 0;
  for (const McnpOutput& run : runs) {
    merged.historiesDone += run.historiesDone > 0 ? run.historiesDone : 0;
    merged.producer = combinedProducer(merged.producer, run.producer);
  }
  std::vector<RunValue> values(runs.size());
  for (std::size_t i = 0; i < merged.tallies.size(); ++i) {
    Tally& tally = merged.tallies[i];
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
        known = false;
        break;
      }
      for (std::size_t c = 0; c < 10; ++c) {
        const Check check = (*checks)[c];
        if (check == Check::missed || (check == Check::notComputed && merged10[c] == Check::passed))
          merged10[c] = check;
      }
    }
    tally.checks = known ? std::optional<std::array<Check, 10>>(merged10) : std::nullopt;
    tally.checkStatus.clear();
    tally.chart.clear();
  }
  return merged;
}

} // namespace mcnp
