#pragma once

// One runner at a time per working directory: two would run the same decks
// twice. The lock is the file "lock" in the runner's folder (.deckrun),
// opened without following a link (a planted link is refused, as is a
// folder that is a link), locked with flock(2) and holding the runner's
// process id, start time and boot id.
//
// A lock held by a live runner is refused, naming its process id. The
// record of a runner that is gone (killed, its machine rebooted) is stale:
// the lock is taken over and takenOver() names the runner it was. The
// record also catches a live runner where flock does not hold (some network
// file systems): a recorded process that is alive, with the same start time
// and boot id, is never taken over. A runner that ends normally empties the
// record.

#include <string>

namespace workdir {

class RunnerLock {
public:
  // Takes the lock in `runnerDir`, which must exist. Throws FileError.
  explicit RunnerLock(const std::string& runnerDir);
  ~RunnerLock();
  RunnerLock(const RunnerLock&) = delete;
  RunnerLock& operator=(const RunnerLock&) = delete;

  // "PID 4711" of the gone runner whose stale lock was taken over; empty
  // when the lock was free.
  const std::string& takenOver() const { return takenOver_; }

private:
  int fd_ = -1;
  std::string takenOver_;
};

// Whether the process `pid` that started at `startTime` (clock ticks after
// boot, /proc/PID/stat) in the boot `bootId` is alive.
bool isRunnerAlive(long pid, const std::string& startTime, const std::string& bootId);

} // namespace workdir
