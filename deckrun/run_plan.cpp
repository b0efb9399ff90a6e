#include "run_plan.h"

#include "deck_selection.h"
#include "earlier_run.h"
#include "geometry_check.h"
#include "run_error.h"
#include "runner_dir.h"
#include "scratch_run.h"
#include "split_deck.h"
#include "split_merge.h"

#include "workdir/deck_numbers.h"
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

RunPlan planRun(const std::vector<int>& numbers, bool force, int split) {
  RunPlan plan;
  std::vector<Deck> candidates;
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  // Without .deckrun there was no earlier run here.
  const Descriptor runner =
      entryKindIn(AT_FDCWD, kRunnerDir) == EntryKind::missing ? Descriptor() : openRunnerDir();
  const auto deadline = std::chrono::steady_clock::now() + kEarlierRunWait;

  // Whatever an earlier run of a deck (or of one of its parts) left running
  // ends first: its output would come back beside this run's. A complete
  // output it left in its scratch directory comes back. Returns why the
  // deck cannot start, or "".
  const auto settleEarlierRun = [&](const Deck& unit) -> std::string {
    if (!runner.valid())
      return "";
    const EarlierRun earlier = endOfEarlierRun(runner.get(), unit, deadline);
    if (earlier.liveGroup)
      return "an earlier run of " + stemOf(unit) + " is still going (process group " +
             std::to_string(*earlier.liveGroup) + "; kill -- -" +
             std::to_string(*earlier.liveGroup) + " ends it)";
    if (earlier.recorded) {
      const auto broughtBack = bringBackEarlierOutput(unit);
      forgetRunning(runner.get(), unit);
      if (broughtBack)
        plan.broughtBack.push_back(unit);
    }
    return "";
  };

  // Each deck comes once: the run list refuses a deck listed twice, and
  // numbers given twice count once.
  for (const Deck& deck : chosenDecks(numbers)) {
    try {
      std::vector<Deck> units = {deck};
      if (split > 1)
        for (const Deck& part : partsOf(deck, split))
          units.push_back(part);
      std::string held;
      bool broughtBack = false;
      for (const Deck& unit : units) {
        const std::size_t before = plan.broughtBack.size();
        if (held.empty())
          held = settleEarlierRun(unit);
        broughtBack = broughtBack || (unit.part == 0 && plan.broughtBack.size() > before);
      }
      if (!held.empty()) {
        plan.notStarted.push_back(notStarted(deck, held));
        continue;
      }
      refuseIrregularOutput(deck);
      if (!force && (broughtBack || workdir::outputVerdict(deck.number, record).done))
        ++plan.alreadyDone;
      else if (const auto missing = missingFileOf(deck))
        plan.notStarted.push_back(notStarted(deck, *missing));
      else
        candidates.push_back(deck);
    } catch (const RunError& error) {
      plan.notStarted.push_back(notStarted(deck, error.what()));
    }
  }

  for (const Deck& deck : candidates) {
    plan.checked.push_back(deck);
    plan.refusals.emplace_back();
    if (split <= 1) {
      plan.toRun.push_back(deck);
      continue;
    }
    // A split deck runs the parts not done yet; the parts are merged once
    // all have ended.
    try {
      // A deck whose histories cannot be shared out is refused whole.
      try {
        const std::string name = workdir::deckName(deck.number);
        partDeckText(workdir::readInputFile(name, workdir::kDeckLimit), 1, split, name);
      } catch (const workdir::FileError& error) {
        throw RunError(error.what());
      }
      std::vector<bool> done = donePartsOf(deck, split);
      if (force)
        done.assign(done.size(), false);
      for (const Deck& part : partsOf(deck, split))
        if (!done[static_cast<std::size_t>(part.part - 1)])
          plan.toRun.push_back(part);
      plan.splitDecks.push_back(deck);
    } catch (const RunError& error) {
      plan.refusals.back() = error.what();
    }
  }
  return plan;
}

std::vector<int> settleChecks(RunPlan& plan,
                              const std::vector<std::optional<CheckFailure>>& checks) {
  std::vector<int> refused;
  for (std::size_t k = 0; k < plan.checked.size(); ++k) {
    const Deck& deck = plan.checked[k];
    if (const auto& failure = checks[k]) {
      plan.notStarted.push_back(
          {deck, DeckOutcome::Result::notStarted, failure->reason, "", failure->lines, 0});
      refused.push_back(deck.number);
    } else if (!plan.refusals[k].empty()) {
      plan.notStarted.push_back(notStarted(deck, plan.refusals[k]));
    }
  }
  const auto isRefused = [&](const Deck& deck) {
    return std::find(refused.begin(), refused.end(), deck.number) != refused.end();
  };
  for (std::vector<Deck>* decks : {&plan.toRun, &plan.splitDecks})
    decks->erase(std::remove_if(decks->begin(), decks->end(), isRefused), decks->end());
  plan.checked.clear();
  plan.refusals.clear();
  return refused;
}

} // namespace deckrun
