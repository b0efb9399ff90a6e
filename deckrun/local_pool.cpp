#include "local_pool.h"

#include "run_error.h"
#include "scratch_run.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace deckrun {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRefreshMilliseconds = 250;
// How long stopped children get to end on SIGTERM before SIGKILL.
constexpr auto kStopGrace = std::chrono::seconds(3);

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Child {
  Deck deck;
  Clock::time_point start;
};

} // namespace

PoolResult runLocally(const std::vector<Deck>& decks, int jobs, const std::string& workDir,
                      StopSignals& signals, ProgressDisplay& display) {
  PoolResult result;
  std::map<pid_t, Child> running;
  std::size_t next = 0;
  Tally tally;
  tally.queued = static_cast<int>(decks.size());
  const Clock::time_point runStart = Clock::now();
  Clock::time_point stopTime;

  const auto record = [&](DeckOutcome outcome) {
    if (outcome.result == DeckOutcome::Result::done)
      ++tally.done;
    else
      ++tally.failed;
    display.finished(outcome, tally, secondsSince(runStart));
    result.outcomes.push_back(std::move(outcome));
  };

  const auto startNext = [&]() {
    const Deck& deck = decks[next++];
    --tally.queued;
    pid_t pid = 0;
    try {
      prepareScratch(deck);
      pid = startInScratch(deck, workDir, signals.originalMask());
    } catch (const RunError& error) {
      record({deck, DeckOutcome::Result::notStarted, error.what(), "", {}, 0});
      return;
    }
    running.emplace(pid, Child{deck, Clock::now()});
    ++tally.running;
  };

  while (running.size() > 0 || (next < decks.size() && result.stopSignal == 0)) {
    while (result.stopSignal == 0 && next < decks.size() && running.size() < std::size_t(jobs))
      startNext();
    display.show(tally, secondsSince(runStart));

    const StopSignals::Events events = signals.wait(kRefreshMilliseconds);
    // Decks that ended before a stop arrived are finished as usual.
    for (auto it = running.begin(); it != running.end();) {
      int status = 0;
      if (waitpid(it->first, &status, WNOHANG) != it->first) {
        ++it;
        continue;
      }
      const Child child = it->second;
      const pid_t group = it->first;
      it = running.erase(it);
      --tally.running;
      const double seconds = secondsSince(child.start);
      if (result.stopSignal != 0) {
        kill(-group, SIGKILL); // whatever of the group outlived its shell
        record(stoppedRun(child.deck, seconds));
      } else {
        record(finishRun(child.deck, status, seconds));
      }
    }
    if (events.stopSignal != 0 && result.stopSignal == 0) {
      result.stopSignal = events.stopSignal;
      stopTime = Clock::now();
      for (const auto& [pid, child] : running)
        kill(-pid, SIGTERM);
    }
    if (result.stopSignal != 0 && Clock::now() - stopTime > kStopGrace)
      for (const auto& [pid, child] : running)
        kill(-pid, SIGKILL);
  }
  result.left = static_cast<int>(decks.size() - next);
  display.end();
  return result;
}

} // namespace deckrun
