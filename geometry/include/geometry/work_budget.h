#pragma once

// The time a survey may take. The long searches (the point locator's
// octree, the gap and overlap search, the line survey, the volumes, the
// source-sphere search) look at it between boxes and lines, and stop with
// WorkUnfinished, naming what they could not finish, once it is spent.
//
// The budget is S seconds of the threads' own time: S times the threads
// the survey runs on, counted in the process's CPU time. On an idle machine
// that is S seconds on the clock; on a loaded one, which runs the threads
// more slowly, the same work still fits, so a survey never ends early
// because other programs share the machine. So that it still ends, the
// clock may run to kClockFactor times S at most.

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace geometry {

class WorkBudget {
public:
  // The clock's limit, in multiples of the budget.
  static constexpr double kClockFactor = 20;

  WorkBudget() = default; // no limit
  // From now, for work on `threads` threads (0: every usable one); 0
  // seconds or less (or not finite) for no limit.
  explicit WorkBudget(double seconds, int threads = 0);
  WorkBudget(const WorkBudget&) = delete;
  WorkBudget& operator=(const WorkBudget&) = delete;

  bool spent() const;
  double seconds() const { return seconds_; } // 0: no limit

private:
  using Clock = std::chrono::steady_clock;
  double seconds_ = 0;
  double cpuSeconds_ = 0; // the threads' time, S times the threads
  double cpuAtStart_ = 0;
  Clock::time_point start_{};
  Clock::time_point clockEnd_{}; // the budget on the clock: before it, never spent
  Clock::time_point lastEnd_{};  // the clock's own limit
  // The process's CPU time is read at most once a kCpuReadInterval.
  mutable std::atomic<Clock::rep> nextCpuRead_{0};
  mutable std::atomic<bool> spent_{false};
};

// what(): the work not finished ("the gap and overlap search").
class WorkUnfinished : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace geometry
