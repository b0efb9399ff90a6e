#include "run_plan.h"

#include "deck_selection.h"
#include "earlier_run.h"
#include "geometry_check.h"
#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"

#include "geometry/threads.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/output_state.h"
#include "workdir/run_list.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <thread>

namespace deckrun {

namespace {

// How long a new run waits for the processes of a killed run's decks to
// end (their keepers kill them as soon as the runner is gone).
constexpr auto kEarlierRunWait = std::chrono::seconds(5);

std::vector<Deck> chosenDecks(const std::vector<int>& numbers) {
  if (numbers.empty())
    return decksOfRunList(workdir::kRunList);
  // The run list only tells which run script a listed deck has.
  std::vector<Deck> runList;
  try {
    runList = decksOfRunList(workdir::kRunList);
  } catch (const RunError&) {
  }
  return decksOfNumbers(numbers, runList);
}

DeckOutcome notStarted(const Deck& deck, const std::string& reason) {
  return {deck, DeckOutcome::Result::notStarted, reason, "", {}, 0};
}

// Waits, up to a common deadline, for an earlier run of the deck to end.
EarlierRun endOfEarlierRun(int runner, const Deck& deck,
                           std::chrono::steady_clock::time_point deadline) {
  EarlierRun earlier = earlierRunOf(runner, deck);
  while (earlier.liveGroup && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    earlier = earlierRunOf(runner, deck);
  }
  return earlier;
}

// An earlier output that is there but is no regular file (a FIFO, a
// folder) holds its deck back: the runner would neither read it nor put an
// output in its place.
void refuseIrregularOutput(const Deck& deck) {
  const std::string output = workdir::outputName(deck.number);
  if (entryKindIn(AT_FDCWD, output) == EntryKind::missing)
    return;
  try {
    workdir::InputFile check(output, workdir::kOutputLimit);
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

} // namespace

RunPlan planRun(const std::vector<int>& numbers, bool force) {
  RunPlan plan;
  std::vector<Deck> candidates;
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  // Without .deckrun there was no earlier run here.
  const Descriptor runner =
      entryKindIn(AT_FDCWD, kRunnerDir) == EntryKind::missing ? Descriptor() : openRunnerDir();
  const auto deadline = std::chrono::steady_clock::now() + kEarlierRunWait;
  // Each deck comes once: the run list refuses a deck listed twice, and
  // numbers given twice count once.
  for (const Deck& deck : chosenDecks(numbers)) {
    try {
      // Whatever an earlier run of the deck left running ends first: its
      // output would come back beside this run's.
      const EarlierRun earlier =
          runner.valid() ? endOfEarlierRun(runner.get(), deck, deadline) : EarlierRun{};
      if (earlier.liveGroup) {
        plan.notStarted.push_back(
            notStarted(deck, "an earlier run of it is still going (process group " +
                                 std::to_string(*earlier.liveGroup) + "; kill -- -" +
                                 std::to_string(*earlier.liveGroup) + " ends it)"));
        continue;
      }
      if (earlier.recorded) {
        const auto broughtBack = bringBackEarlierOutput(deck);
        forgetRunning(runner.get(), deck);
        if (broughtBack) {
          plan.broughtBack.push_back(deck);
          if (!force) {
            ++plan.alreadyDone;
            continue;
          }
        }
      }
      refuseIrregularOutput(deck);
      if (!force && workdir::outputVerdict(deck.number, record).done)
        ++plan.alreadyDone;
      else if (const auto missing = missingFileOf(deck))
        plan.notStarted.push_back(notStarted(deck, *missing));
      else
        candidates.push_back(deck);
    } catch (const RunError& error) {
      plan.notStarted.push_back(notStarted(deck, error.what()));
    }
  }

  const auto checks = geometryChecksOf(candidates, geometry::usableThreads());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (const auto& failure = checks[k])
      plan.notStarted.push_back(
          {candidates[k], DeckOutcome::Result::notStarted, failure->reason, "", failure->lines, 0});
    else
      plan.toRun.push_back(candidates[k]);
  }
  return plan;
}

} // namespace deckrun
