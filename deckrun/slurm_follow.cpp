/*
 * Follows a submitted array by polling until each deck has an outcome or a stop signal's waiting
 * time is over, and also gives a single report of where an array stands. Both paths look at the
 * array once per round and hand the states to the same helper, which fills one outcome slot per
 * deck and calls back for each newly ended one. The callbacks keep the done and failed counts,
 * while the helper recounts running and queued tasks on every look. A look without an answer
 * changes no slot and no count.
 */
#include "slurm_follow.h"

#include "summary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace deckrun {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMilliseconds = 250;
// How long the follower goes on after a stop signal: it cancels the array
// and takes the outcomes of its tasks as they end, and ends by then whatever
// the controller does.
constexpr auto kStopWait = std::chrono::seconds(25);
// The longest a Slurm command may take while following.
constexpr auto kCallLimit = std::chrono::milliseconds(10000);
// How often a silent controller is reported.
constexpr auto kSilenceNote = std::chrono::seconds(60);

// "45 s", "3 min", "2 h 5 min".
std::string durationText(Clock::duration duration) {
  // Units are cut off, not rounded, and change only at 120, so small values stay precise: 119
  // gives "119 s", 125 gives "2 min", and 7500 seconds are 125 minutes, "2 h 5 min".
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  if (seconds < 120)
    return std::to_string(seconds) + " s";
  const long long minutes = seconds / 60;
  if (minutes < 120)
    return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

bool isRunningState(const std::string& state) {
  // Tasks that are starting up or cleaning up count as running. The other states that are not
  // final, such as PENDING or SUSPENDED, are counted as queued.
  return state == "RUNNING" || state == "COMPLETING" || state == "CONFIGURING";
}

// Takes the outcome of every task that ended since the last look; counts
// the others into the tally.
void takeEnded(const ArrayRecord& record, const std::map<int, TaskState>& tasks,
               std::vector<std::optional<DeckOutcome>>& outcomes, Tally& tally,
               const std::function<void(DeckOutcome&)>& onEnded) {
  // Running and queued are counted anew on each call, whereas done and failed grow over the whole
  // run and are left to the callback.
  tally.running = tally.queued = 0;
  for (std::size_t index = 0; index < record.decks.size(); ++index) {
    // A filled slot marks a task already reported, so its callback runs once even though the
    // controller may list it for many more looks. The slots must be as many as the record's decks.
    if (outcomes[index])
      continue;
    const auto task = tasks.find(static_cast<int>(index));
    if (task != tasks.end() && !isFinalState(task->second.state)) {
      ++(isRunningState(task->second.state) ? tally.running : tally.queued);
      continue;
    }
    // A task the controller no longer lists is judged without a state. The outcome is stored
    // before the callback gets it by reference, so a change made there is kept.
    outcomes[index] =
        outcomeOfTask(record.decks[index], task == tasks.end() ? nullptr : &task->second,
                      taskLogOf(record.jobId, static_cast<int>(index)));
    onEnded(*outcomes[index]);
  }
}

} // namespace

PoolResult followArray(const ArrayRecord& record, StopSignals& signals, ProgressDisplay& display) {
  PoolResult result;
  std::vector<std::optional<DeckOutcome>> outcomes(record.decks.size());
  Tally tally;
  tally.queued = static_cast<int>(record.decks.size());
  std::size_t ended = 0;
  const Clock::time_point start = Clock::now();
  // Holds a meaningful time only once a stop signal has been taken; each use checks that first.
  Clock::time_point cancelTime;
  const auto elapsed = [&start]() {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };

  Clock::time_point lastAnswer = start, lastNote = start;
  // A call never runs past the stop deadline once there is one.
  const auto callLimit = [&]() {
    if (result.stopSignal == 0)
      return kCallLimit;
    // Before a stop a call may take the full 10 seconds. Afterwards it gets at most what is left
    // of the 25: 20 seconds after the stop that is 5000 ms. The lower bound of 1 ms keeps the
    // limit positive when the time has just run out.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(cancelTime + kStopWait -
                                                                            Clock::now());
    return std::max(std::chrono::milliseconds(1), std::min(kCallLimit, left));
  };
  while (ended < record.decks.size()) {
    const auto tasks = lookAtArray(record.jobId, signals.originalMask(), callLimit());
    const Clock::time_point now = Clock::now();
    // Both times must be a minute old: the first makes sure the silence is long, the second spaces
    // out the notes. With no answer from the start, notes come after about 60 and 120 seconds, and
    // an answer resets both.
    if (!tasks && now - lastAnswer >= kSilenceNote && now - lastNote >= kSilenceNote) {
      display.end();
      std::fprintf(stderr,
                   "deckrun: the Slurm controller has not answered for %s; still following "
                   "array %s (a restarted controller is waited for)\n",
                   durationText(now - lastAnswer).c_str(), record.jobId.c_str());
      lastNote = now;
    }
    if (tasks) {
      lastAnswer = lastNote = now;
      takeEnded(record, *tasks, outcomes, tally, [&](DeckOutcome& outcome) {
        // A cancelled task counts as interrupted only after a stop signal taken here; cancelled by
        // other means it remains failed. Only the start of the reason is compared, as an exit code
        // may follow the state. In the tally both count as failed.
        if (result.stopSignal != 0 && outcome.reason.rfind("CANCELLED", 0) == 0)
          outcome.result = DeckOutcome::Result::interrupted;
        ++ended;
        ++(outcome.result == DeckOutcome::Result::done ? tally.done : tally.failed);
        display.finished(outcome, tally, elapsed());
      });
    }
    // Leaves at once after the last outcome instead of waiting for another poll.
    if (ended == record.decks.size())
      break;
    if (result.stopSignal != 0 && Clock::now() - cancelTime >= kStopWait)
      break;
    display.show(tally, elapsed());
    const StopSignals::Events events = signals.wait(kPollMilliseconds);
    // Only the first stop signal cancels the array and starts the waiting time; later ones neither
    // repeat the cancelling nor extend the deadline. The loop then goes on, to collect outcomes of
    // tasks as they end.
    if (events.stopSignal != 0 && result.stopSignal == 0) {
      result.stopSignal = events.stopSignal;
      cancelTime = Clock::now();
      cancelArray(record.jobId, signals.originalMask(), callLimit());
    }
    if (result.stopSignal != 0 && Clock::now() - cancelTime >= kStopWait)
      break;
  }
  display.end();
  // Outcomes are passed on in task order, not in the order the tasks ended. Empty slots are left
  // only when the deadline after a stop ended the loop.
  for (auto& outcome : outcomes) {
    if (outcome)
      result.outcomes.push_back(std::move(*outcome));
    else
      ++result.left;
  }
  if (result.stopSignal != 0 && result.left > 0)
    std::fprintf(stderr,
                 "deckrun: stopped following array %s; it may still be queued: scancel %s "
                 "cancels it\n",
                 record.jobId.c_str(), record.jobId.c_str());
  return result;
}

int reportArrayStatus(const ArrayRecord& record, const sigset_t& signalMask, std::FILE* out) {
  const auto tasks = lookAtArray(record.jobId, signalMask);
  if (!tasks) {
    std::fprintf(out, "deckrun: array %s: the Slurm controller does not answer\n",
                 record.jobId.c_str());
    return 1;
  }
  // The slots start empty, so each report judges every ended task afresh from the controller's
  // answer and the files.
  std::vector<std::optional<DeckOutcome>> outcomes(record.decks.size());
  Tally tally;
  std::vector<DeckOutcome> ended;
  takeEnded(record, *tasks, outcomes, tally, [&](DeckOutcome& outcome) {
    ++(outcome.result == DeckOutcome::Result::done ? tally.done : tally.failed);
    ended.push_back(outcome);
  });
  std::fprintf(out, "deckrun: array %s of %zu decks: %d done, %d failed, %d running, %d pending\n",
               record.jobId.c_str(), record.decks.size(), tally.done, tally.failed, tally.running,
               tally.queued);
  std::fputs(detailsText(ended).c_str(), out);
  // Waiting or running tasks do not make the status 1; only a failed deck does, or a controller
  // that gave no answer above.
  return tally.failed > 0 ? 1 : 0;
}

} // namespace deckrun
