#include "run_plan.h"

#include "deck_selection.h"
#include "earlier_run.h"
#include "geometry_check.h"
#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace deckrun {

namespace {

constexpr const char* kRunList = "sequence.dat";
// How long a new run waits for the processes of a killed run's decks to
// end (their keepers kill them as soon as the runner is gone).
constexpr auto kEarlierRunWait = std::chrono::seconds(5);

// The run list must be a regular file (a link to one is fine): a FIFO or a
// device would leave the runner waiting.
void refuseIrregularRunList() {
  const int fd = open(kRunList, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return; // missing: said when it is read
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular)
    throw RunError(kRunList, "is not a regular file: refused");
}

std::vector<Deck> chosenDecks(const std::vector<int>& numbers) {
  refuseIrregularRunList();
  if (numbers.empty())
    return decksOfRunList(kRunList);
  // The run list only tells which run script a listed deck has.
  std::vector<Deck> runList;
  try {
    runList = decksOfRunList(kRunList);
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

} // namespace

RunPlan planRun(const std::vector<int>& numbers, bool force) {
  RunPlan plan;
  std::vector<int> seen;
  std::vector<Deck> candidates;
  // Without .deckrun there was no earlier run here.
  const Descriptor runner =
      entryKindIn(AT_FDCWD, kRunnerDir) == EntryKind::missing ? Descriptor() : openRunnerDir();
  const auto deadline = std::chrono::steady_clock::now() + kEarlierRunWait;
  for (const Deck& deck : chosenDecks(numbers)) {
    // A deck listed twice runs once.
    if (std::find(seen.begin(), seen.end(), deck.number) != seen.end())
      continue;
    seen.push_back(deck.number);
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
        if (broughtBack)
          plan.broughtBack.push_back(deck);
      }
      if (!force && isCompleteOutputHere(numberText(deck.number) + ".o"))
        ++plan.alreadyDone;
      else if (const auto missing = missingFileOf(deck))
        plan.notStarted.push_back(notStarted(deck, *missing));
      else
        candidates.push_back(deck);
    } catch (const RunError& error) {
      plan.notStarted.push_back(notStarted(deck, error.what()));
    }
  }

  const auto checks =
      geometryChecksOf(candidates, static_cast<int>(std::thread::hardware_concurrency()));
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
