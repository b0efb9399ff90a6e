// deckrun: runs the decks of a working directory, many at once on this
// machine or as one Slurm job array, each in its own scratch directory;
// resumable, since a deck with a complete output is not run again.

#include "background_checks.h"
#include "deck_selection.h"
#include "local_pool.h"
#include "options.h"
#include "run_error.h"
#include "run_plan.h"
#include "run_program.h"
#include "runner_dir.h"
#include "scratch_run.h"
#include "slurm_follow.h"
#include "split_merge.h"
#include "summary.h"
#include "workdir/deck_numbers.h"

#include "cli/shown_text.h"
#include "deck/runfilegen.h"
#include "geometry/threads.h"
#include "workdir/records.h"
#include "workdir/run_list.h"
#include "workdir/runner_lock.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <unistd.h>
#include <utility>

namespace {

using namespace deckrun;

std::string workingDirectory() {
  char here[PATH_MAX];
  if (getcwd(here, sizeof here) == nullptr)
    throw RunError(".", "the working directory cannot be named");
  return here;
}

// This program, for the tasks of an array to run.
std::string runnerPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0)
    throw RunError("/proc/self/exe", "the runner cannot find itself");
  return std::string(path, static_cast<std::size_t>(length));
}

int finish(const std::vector<DeckOutcome>& outcomes, const PoolResult& result) {
  std::fputs(summaryText(outcomes, result.left).c_str(), stdout);
  if (result.stopSignal != 0)
    return stoppedStatus(result.stopSignal);
  return exitStatusOf(outcomes);
}

// The outcome of every deck: those not started, those run whole, and each
// split deck's from its parts (merged when all are complete). Parts left
// unstarted by a stop count in their deck's outcome, not in `left`.
std::vector<DeckOutcome> deckOutcomes(const RunPlan& plan, int split, PoolResult& result) {
  // In deck order, whatever order the decks ended in.
  std::stable_sort(result.outcomes.begin(), result.outcomes.end(),
                   [](const DeckOutcome& a, const DeckOutcome& b) {
                     return std::make_pair(a.deck.number, a.deck.part) <
                            std::make_pair(b.deck.number, b.deck.part);
                   });
  std::vector<DeckOutcome> outcomes = plan.notStarted;
  std::size_t wholeRan = 0;
  for (const DeckOutcome& outcome : result.outcomes)
    if (outcome.deck.part == 0) {
      outcomes.push_back(outcome);
      ++wholeRan;
    }
  std::size_t whole = 0;
  for (const Deck& deck : plan.toRun)
    whole += deck.part == 0;
  result.left = static_cast<int>(whole - wholeRan);
  for (const Deck& deck : plan.splitDecks) {
    DeckOutcome outcome = mergedOutcome(deck, split, result.outcomes);
    if (result.stopSignal != 0 && outcome.result != DeckOutcome::Result::done)
      outcome.result = DeckOutcome::Result::interrupted;
    outcomes.push_back(outcome);
  }
  return outcomes;
}

int runDecks(const Options& options) {
  // An unusable run list stops the run before anything is made; the plan
  // reads it again under the lock.
  if (options.deckNumbers.empty())
    decksOfRunList(workdir::kRunList);
  makeRunnerDir();
  const workdir::RunnerLock lock(kRunnerDir);
  if (!lock.takenOver().empty())
    std::printf("deckrun: the lock of an earlier deckrun (%s), which is gone, is taken over\n",
                lock.takenOver().c_str());
  // Every deck that ends is noted there; a record that cannot take the notes
  // stops the run before any deck starts.
  workdir::checkRecord(workdir::kOutputRecord);
  StopSignals signals;
  if (const auto job = activeArray(signals.originalMask()))
    throw RunError("the Slurm array " + *job + " of this directory is still running " +
                   "(deckrun --status reports on it, scancel " + *job + " stops it)");

  RunPlan plan = planRun(options.deckNumbers, options.force, options.split);
  // The geometry checks go on while the first decks run.
  BackgroundChecks checks(plan.checked, geometry::usableThreads());
  std::vector<int> refused;
  const auto settle = [&]() {
    if (!plan.checked.empty())
      refused = settleChecks(plan, checks.results());
  };
  // The program of every script must be one the shell can start, or the
  // one given in its place is run. Only the scripts of decks that pass
  // their check are judged.
  if (!options.mcnp.empty()) {
    for (std::vector<Deck>* decks : {&plan.toRun, &plan.splitDecks})
      for (Deck& deck : *decks)
        deck.program = options.mcnp;
  } else if (unstartableProgram(plan.toRun, workingDirectory())) {
    settle();
    if (const auto problem = unstartableProgram(plan.toRun, workingDirectory()))
      throw RunError(*problem);
  }
  for (const Deck& deck : plan.broughtBack)
    std::printf("deckrun: %s: the complete output of an earlier run brought back\n",
                stemOf(deck).c_str());
  if (plan.toRun.empty() && plan.notStarted.empty() && plan.splitDecks.empty() &&
      plan.checked.empty()) {
    std::printf("deckrun: all %d decks are done, nothing to run (--force runs them again)\n",
                plan.alreadyDone);
    return 0;
  }
  if (plan.alreadyDone > 0)
    std::printf("deckrun: %d done %s skipped\n", plan.alreadyDone,
                plan.alreadyDone == 1 ? "deck" : "decks");
  std::fflush(stdout);

  const std::string workDir = workingDirectory();
  ProgressDisplay display(stdout, isatty(STDOUT_FILENO) == 1 ? ProgressDisplay::Style::bar
                                                             : ProgressDisplay::Style::lines);
  PoolResult result;
  // An array is submitted once every deck of it has passed its check.
  if (options.slurm)
    settle();
  if (options.slurm && !plan.toRun.empty()) {
    const ArrayRecord record = submitArray(plan.toRun, options.slurmOptions, workDir, runnerPath(),
                                           signals.originalMask());
    if (options.slurmOptions.noWait) {
      std::printf("%s\n", record.jobId.c_str());
      std::fputs(detailsText(plan.notStarted).c_str(), stdout);
      return plan.notStarted.empty() ? 0 : 1;
    }
    std::printf("deckrun: Slurm array %s of %zu decks submitted\n", record.jobId.c_str(),
                record.decks.size());
    std::fflush(stdout);
    result = followArray(record, signals, display);
  } else if (!options.slurm) {
    result = runLocally(plan.toRun, options.jobs, workDir, signals, display, &checks);
    settle();
    // A deck refused after a stop ended it is reported as refused, and
    // nothing of it is kept.
    const auto isRefused = [&](const DeckOutcome& outcome) {
      return std::find(refused.begin(), refused.end(), outcome.deck.number) != refused.end();
    };
    for (const DeckOutcome& outcome : result.outcomes)
      if (isRefused(outcome))
        withdrawRun(outcome.deck);
    result.outcomes.erase(std::remove_if(result.outcomes.begin(), result.outcomes.end(), isRefused),
                          result.outcomes.end());
  }
  return finish(deckOutcomes(plan, options.split, result), result);
}

// One task of a submitted array: the deck of its index, in its scratch
// directory, exactly as a local run does it.
int runSlurmTask(const Options& options) {
  Deck deck = options.taskDecks[static_cast<std::size_t>(options.taskIndex)];
  deck.program = options.mcnp;
  makeRunnerDir();
  StopSignals signals;
  if (const auto missing = missingFileOf(deck)) {
    std::printf("%s not started: %s\n", workdir::numberText(deck.number).c_str(), missing->c_str());
    return 1;
  }
  // Its output is the task's log, which the follower shows when it failed.
  ProgressDisplay display(stdout, ProgressDisplay::Style::quiet);
  const PoolResult result = runLocally({deck}, 1, workingDirectory(), signals, display);
  std::fputs(detailsText(result.outcomes).c_str(), stdout);
  if (result.stopSignal != 0)
    return stoppedStatus(result.stopSignal);
  return exitStatusOf(result.outcomes);
}

int reportStatus() {
  const auto record = readArrayRecord();
  if (!record)
    throw RunError(std::string(kRunnerDir) + "/slurm-array",
                   "no Slurm array was submitted from this directory");
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return reportArrayStatus(*record, mask, stdout);
}

} // namespace

int main(int argc, char** argv) {
  const cli::ParsedCommandLine command = cli::parseCommandLine(program(), argc, argv);
  if (command.exitStatus)
    return *command.exitStatus;
  Options options;
  try {
    options = optionsOf(command.arguments, geometry::usableThreads());
    if (!options.mcnp.empty())
      if (const std::string why = deck::whyNotStartable(options.mcnp); !why.empty())
        throw cli::UsageError("--mcnp " + cli::quoted(options.mcnp) + " cannot be started: " + why);
  } catch (const cli::UsageError& problem) {
    return cli::usageError(program(), problem.what());
  }
  try {
    switch (options.mode) {
    case Options::Mode::status:
      return reportStatus();
    case Options::Mode::slurmTask:
      return runSlurmTask(options);
    case Options::Mode::run:
      break;
    }
    return runDecks(options);
  } catch (const UnreadableInput& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "deckrun: %s\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "deckrun: %s\n", error.what());
    return 1;
  }
}
