/*
 * Polls a Slurm array and turns the states of its tasks into deck outcomes, matched by position:
 * task i runs record.decks[i]. Both entry points pass the controller's answer through takeEnded,
 * which fills a deck's outcome slot once and hands it to a callback that counts it as done or
 * failed. followArray keeps the slots and the tally from poll to poll, while reportArrayStatus
 * starts with empty ones and looks once. No answer at all leaves everything as it was, but an
 * answer that lacks a task ends that task's deck.
 */
#include "slurm_follow.h"

#include "summary.h"

#include <chrono>
#include <functional>
#include <optional>

namespace deckrun {

namespace {

using Clock = std::chrono::steady_clock;

// This is the timeout of signals.wait, so a signal cuts the pause short and the next look comes
// sooner.
constexpr int kPollMilliseconds = 250;
// How long a cancelled array gets for its tasks to end.
constexpr auto kCancelWait = std::chrono::seconds(30);
// How long the controller may be silent before the user is told.
constexpr auto kSilenceNote = std::chrono::seconds(60);

bool isRunningState(const std::string& state) {
  return state == "RUNNING" || state == "COMPLETING" || state == "CONFIGURING";
}

// Takes the outcome of every task that ended since the last look; counts
// the others into the tally.
void takeEnded(const ArrayRecord& record, const std::map<int, TaskState>& tasks,
               std::vector<std::optional<DeckOutcome>>& outcomes, Tally& tally,
               const std::function<void(DeckOutcome&)>& onEnded) {
  // Running and queued are counted afresh on each look; done and failed belong to the callback and
  // add up over the looks.
  tally.running = tally.queued = 0;
  for (std::size_t index = 0; index < record.decks.size(); ++index) {
    // A filled slot is never looked at again, so onEnded runs once per deck even though later
    // answers may still list the task.
    if (outcomes[index])
      continue;
    const auto task = tasks.find(static_cast<int>(index));
    if (task != tasks.end() && !isFinalState(task->second.state)) {
      ++(isRunningState(task->second.state) ? tally.running : tally.queued);
      continue;
    }
    // A task missing from the answer counts as ended too: outcomeOfTask then gets a null state
    // beside the task's log path.
    outcomes[index] =
        outcomeOfTask(record.decks[index], task == tasks.end() ? nullptr : &task->second,
                      taskLogOf(record.jobId, static_cast<int>(index)));
    // The callback gets the stored outcome by reference, so a result it changes is the one
    // followArray returns.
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
  Clock::time_point cancelTime;
  const auto elapsed = [&start]() {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };

  Clock::time_point lastAnswer = start;
  bool silenceNoted = false;
  while (ended < record.decks.size()) {
    const auto tasks = lookAtArray(record.jobId, signals.originalMask());
    // The silence is measured from the last answer, and the note is printed once per silence; the
    // next answer arms it again.
    if (!tasks && !silenceNoted && Clock::now() - lastAnswer > kSilenceNote) {
      std::fprintf(stderr,
                   "\ndeckrun: the Slurm controller has not answered for a minute; "
                   "still following array %s\n",
                   record.jobId.c_str());
      silenceNoted = true;
    }
    if (tasks) {
      lastAnswer = Clock::now();
      silenceNoted = false;
      takeEnded(record, *tasks, outcomes, tally, [&](DeckOutcome& outcome) {
        // Only a cancellation after our own stop signal becomes interrupted. The prefix test also
        // takes a reason with more text behind the word, such as "CANCELLED by 1000".
        if (result.stopSignal != 0 && outcome.reason.rfind("CANCELLED", 0) == 0)
          outcome.result = DeckOutcome::Result::interrupted;
        ++ended;
        ++(outcome.result == DeckOutcome::Result::done ? tally.done : tally.failed);
        display.finished(outcome, tally, elapsed());
      });
    }
    if (ended == record.decks.size())
      break;
    display.show(tally, elapsed());
    const StopSignals::Events events = signals.wait(kPollMilliseconds);
    // Only the first stop signal cancels the array and starts the wait; later ones neither cancel
    // again nor extend it.
    if (events.stopSignal != 0 && result.stopSignal == 0) {
      result.stopSignal = events.stopSignal;
      cancelArray(record.jobId, signals.originalMask());
      cancelTime = Clock::now();
    }
    if (result.stopSignal != 0 && Clock::now() - cancelTime > kCancelWait)
      break;
  }
  display.end();
  // A slot is still empty here only when the wait after a cancel ran out: with 10 decks and 7
  // ended, 7 outcomes are returned and left is 3.
  for (auto& outcome : outcomes) {
    if (outcome)
      result.outcomes.push_back(std::move(*outcome));
    else
      ++result.left;
  }
  return result;
}

int reportArrayStatus(const ArrayRecord& record, const sigset_t& signalMask, std::FILE* out) {
  const auto tasks = lookAtArray(record.jobId, signalMask);
  if (!tasks) {
    std::fprintf(out, "deckrun: array %s: the Slurm controller does not answer\n",
                 record.jobId.c_str());
    return 1;
  }
  std::vector<std::optional<DeckOutcome>> outcomes(record.decks.size());
  Tally tally;
  std::vector<DeckOutcome> ended;
  // All slots start empty, so each task that has ended by now is reported, in deck order.
  takeEnded(record, *tasks, outcomes, tally, [&](DeckOutcome& outcome) {
    ++(outcome.result == DeckOutcome::Result::done ? tally.done : tally.failed);
    ended.push_back(outcome);
  });
  std::fprintf(out, "deckrun: array %s of %zu decks: %d done, %d failed, %d running, %d pending\n",
               record.jobId.c_str(), record.decks.size(), tally.done, tally.failed, tally.running,
               tally.queued);
  std::fputs(detailsText(ended).c_str(), out);
  return tally.failed > 0 ? 1 : 0;
}

} // namespace deckrun
