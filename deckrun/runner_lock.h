#pragma once

namespace deckrun {

// One runner at a time per working directory: two would run the same decks
// twice. Held on .deckrun/lock until destroyed; throws RunError when another
// runner holds it.
class RunnerLock {
public:
  RunnerLock();
  ~RunnerLock();
  RunnerLock(const RunnerLock&) = delete;
  RunnerLock& operator=(const RunnerLock&) = delete;

private:
  int fd_ = -1;
};

} // namespace deckrun
