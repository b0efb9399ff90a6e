#pragma once

// The time a survey may take. The long searches (the point locator's
// octree, the gap and overlap search, the line survey, the volumes, the
// source-sphere search) look at it between boxes and lines, and stop with
// WorkUnfinished, naming what they could not finish, once it is spent.

#include <chrono>
#include <stdexcept>

namespace geometry {

class WorkBudget {
public:
  WorkBudget() = default; // no limit
  // From now; 0 or less (or not finite) for no limit.
  explicit WorkBudget(double seconds) : seconds_(seconds) {
    if (seconds > 0 && seconds < 1e9)
      end_ = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                 std::chrono::duration<double>(seconds));
    else
      seconds_ = 0;
  }
  bool spent() const { return seconds_ > 0 && std::chrono::steady_clock::now() >= end_; }
  double seconds() const { return seconds_; } // 0: no limit

private:
  double seconds_ = 0;
  std::chrono::steady_clock::time_point end_{};
};

// what(): the work not finished ("the gap and overlap search").
class WorkUnfinished : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace geometry
