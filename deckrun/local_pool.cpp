#include "local_pool.h"

#include "run_error.h"
#include "scratch_run.h"
#include "workdir/process_table.h"

#include <cerrno>
#include <chrono>
#include <map>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace deckrun {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRefreshMilliseconds = 250;
// Keepers give a stopped deck 3 s on SIGTERM; one that has not ended well
// after that is told to kill its deck at once.
constexpr auto kKeeperGrace = std::chrono::seconds(6);

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Child {
  Deck deck;
  Clock::time_point start;
  bool withdrawn = false; // refused by the gate after it started: killed
};

// A deck that ended before the gate's verdict on it.
struct Held {
  Deck deck;
  int waitStatus = 0;
  double seconds = 0;
};

// Kills every child of the runner that is not a keeper of a running deck
// (nor `helper`): what is left of a deck whose keeper was killed comes to
// the runner, its subreaper. Returns whether there were any.
bool killStrays(const std::map<pid_t, Child>& running, pid_t helper) {
  bool found = false;
  for (const workdir::ProcessEntry& process : workdir::processTable())
    if (process.parent == getpid() && !process.ended && running.count(process.pid) == 0 &&
        process.pid != helper) {
      kill(process.pid, SIGKILL);
      found = true;
    }
  return found;
}

} // namespace

PoolResult runLocally(const std::vector<Deck>& decks, int jobs, const std::string& workDir,
                      StopSignals& signals, ProgressDisplay& display, StartGate* gate) {
  using Verdict = StartGate::Verdict;
  // Orphans of the decks come to the runner, not to init.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  PoolResult result;
  std::map<pid_t, Child> running;
  std::vector<Held> held;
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

  const auto verdictOf = [&](const Deck& deck) {
    return gate != nullptr ? gate->verdictOf(deck) : Verdict::go;
  };
  // Decks that ended ahead of their verdict are judged once it is known,
  // after a stop too: they ended before it.
  const auto judgeHeld = [&]() {
    for (auto it = held.begin(); it != held.end();) {
      const Verdict verdict = verdictOf(it->deck);
      if (verdict == Verdict::go)
        record(finishRun(it->deck, it->waitStatus, it->seconds));
      else if (verdict == Verdict::refused)
        withdrawRun(it->deck);
      else {
        ++it;
        continue;
      }
      it = held.erase(it);
    }
  };
  // Asked each time: once it has ended and been reaped, its number is free.
  const auto helper = [&]() { return gate != nullptr ? gate->helper() : 0; };

  bool strays = false;
  while (running.size() > 0 || strays || !held.empty() ||
         (next < decks.size() && result.stopSignal == 0)) {
    while (result.stopSignal == 0 && next < decks.size() && running.size() < std::size_t(jobs)) {
      const Verdict verdict = verdictOf(decks[next]);
      if (verdict == Verdict::wait)
        break;
      if (verdict == Verdict::refused) {
        ++next;
        --tally.queued;
        continue;
      }
      startNext();
    }
    display.show(tally, secondsSince(runStart));

    const StopSignals::Events events =
        signals.wait(kRefreshMilliseconds, gate != nullptr ? gate->readyFd() : -1);
    if (gate != nullptr)
      gate->update();
    // Decks that ended before a stop arrived are finished as usual.
    int status = 0;
    pid_t pid;
    bool keeperEnded = false;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
      if (pid == helper()) {
        gate->helperEnded(status);
        continue;
      }
      const auto it = running.find(pid);
      if (it == running.end())
        continue; // a stray, reaped
      keeperEnded = true;
      const Child child = it->second;
      running.erase(it);
      --tally.running;
      const double seconds = secondsSince(child.start);
      if (result.stopSignal != 0) {
        record(stoppedRun(child.deck, seconds));
        continue;
      }
      switch (child.withdrawn ? Verdict::refused : verdictOf(child.deck)) {
      case Verdict::go:
        record(finishRun(child.deck, status, seconds));
        break;
      case Verdict::refused:
        withdrawRun(child.deck);
        break;
      case Verdict::wait:
      case Verdict::startAhead:
        try {
          holdEndedRun(child.deck);
          held.push_back({child.deck, status, seconds});
        } catch (const RunError& error) {
          record({child.deck,
                  DeckOutcome::Result::failed,
                  error.what(),
                  scratchDirOf(child.deck),
                  {},
                  seconds});
        }
        break;
      }
    }
    judgeHeld();
    for (auto& [keeper, child] : running)
      if (!child.withdrawn && verdictOf(child.deck) == Verdict::refused) {
        kill(keeper, SIGHUP); // at once: nothing of it is kept
        child.withdrawn = true;
      }
    if (keeperEnded || strays || (running.empty() && next >= decks.size()))
      strays = killStrays(running, helper());
    if (events.stopSignal != 0 && result.stopSignal == 0) {
      result.stopSignal = events.stopSignal;
      stopTime = Clock::now();
      for (const auto& [keeper, child] : running)
        kill(keeper, SIGTERM);
    }
    if (result.stopSignal != 0 && Clock::now() - stopTime > kKeeperGrace)
      for (const auto& [keeper, child] : running)
        kill(keeper, SIGHUP);
  }
  result.left = static_cast<int>(decks.size() - next);
  display.end();
  return result;
}

} // namespace deckrun
