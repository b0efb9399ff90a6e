#pragma once

// The geometry checks of a run, made while its first decks run: in a process
// of their own (the runner forks its keepers, which must not inherit the
// checks' threads), whose news comes back through a pipe. A deck may start
// once its check passed, or ahead of the survey of its fixed geometry when
// the deck itself is sound; its end counts only once its check passed.

#include "geometry_check.h"
#include "start_gate.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace deckrun {

class BackgroundChecks : public StartGate {
public:
  // Starts the checks of `decks` with `threads` threads; where no process
  // can be made, they are made here and now.
  BackgroundChecks(const std::vector<Deck>& decks, int threads);
  // Waits for the checker to end.
  ~BackgroundChecks() override;
  BackgroundChecks(const BackgroundChecks&) = delete;
  BackgroundChecks& operator=(const BackgroundChecks&) = delete;

  Verdict verdictOf(const Deck& deck) const override;
  int readyFd() const override { return pipe_; }
  void update() override;
  pid_t helper() const override { return checker_; }
  void helperEnded(int waitStatus) override;

  // Every deck's check in the decks' order: waits for those still going.
  std::vector<std::optional<CheckFailure>> results();

private:
  struct Check {
    bool ownPassed = false;
    bool ended = false;
    std::optional<CheckFailure> failure;
  };
  void take(const CheckNews& news);
  void readNews(bool block);
  void end();

  std::vector<Check> checks_;
  std::map<int, std::size_t> indexOf_; // by deck number
  int pipe_ = -1;                      // the read end, until the checker closed its own
  pid_t checker_ = 0;                  // until reaped
  int checkerStatus_ = 0;              // its wait status once reaped
  std::string received_;               // bytes of news not yet whole
};

} // namespace deckrun
