#pragma once

#include <signal.h>

namespace deckrun {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGCHLD are not delivered but waited
// for: the runner then stops its children itself instead of dying and
// leaving them behind. Child processes get the original signal mask back.
class StopSignals {
public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  struct Events {
    bool childEnded = false;
    int stopSignal = 0; // SIGINT, SIGTERM or SIGHUP once one arrived
  };

  // Waits up to `milliseconds` for signals and returns those that came; the
  // wait ends early too when `alsoWatched` (unless -1) becomes readable.
  Events wait(int milliseconds, int alsoWatched = -1);

  const sigset_t& originalMask() const { return original_; }

private:
  int fd_ = -1;
  sigset_t original_;
  struct sigaction originalChild_;
  struct sigaction originalPipe_;
};

// The exit status of a program stopped by `signal` (128 + its number).
inline int stoppedStatus(int signal) {
  return 128 + signal;
}

} // namespace deckrun
