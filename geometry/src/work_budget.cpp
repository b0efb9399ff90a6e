/*
 * Limits work by the CPU time of the whole process, with two times on the clock around it. The
 * constructor records the start and both bounds; spent() answers from the clock before the first
 * and after the last, and reads CPU time only between them. Once it has found the budget spent,
 * later calls return true at once.
 */
#include "geometry/work_budget.h"

#include "geometry/threads.h"

#include <ctime>

namespace geometry {
namespace {

constexpr std::chrono::milliseconds kCpuReadInterval{10};

double processCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

} // namespace

WorkBudget::WorkBudget(double seconds, int threads) : seconds_(seconds) {
  // Written as a negation so that NaN lands here too; seconds_ of 0 means no limit.
  if (!(seconds > 0 && seconds < 1e9)) {
    seconds_ = 0;
    return;
  }
  // 2 seconds on 4 threads allow 8 CPU seconds.
  cpuSeconds_ = seconds * (threads > 0 ? threads : usableThreads());
  cpuAtStart_ = processCpuSeconds();
  start_ = Clock::now();
  const auto onClock = [&](double s) {
    return start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  clockEnd_ = onClock(seconds);
  lastEnd_ = onClock(seconds * kClockFactor);
}

bool WorkBudget::spent() const {
  if (seconds_ <= 0) {
    return false;
  }
  if (spent_.load(std::memory_order_relaxed)) {
    return true;
  }
  // Within S seconds on the clock the threads cannot have used S seconds
  // each: nothing to read.
  const Clock::time_point now = Clock::now();
  if (now < clockEnd_) {
    return false;
  }
  if (now >= lastEnd_) {
    spent_.store(true, std::memory_order_relaxed);
    return true;
  }
  Clock::rep next = nextCpuRead_.load(std::memory_order_relaxed);
  // One thread per interval wins the exchange and reads the CPU time; the others carry on as
  // unspent.
  if (now.time_since_epoch().count() < next ||
      !nextCpuRead_.compare_exchange_strong(next, (now + kCpuReadInterval).time_since_epoch().count(),
                                            std::memory_order_relaxed)) {
    return false;
  }
  if (processCpuSeconds() - cpuAtStart_ >= cpuSeconds_) {
    spent_.store(true, std::memory_order_relaxed);
  }
  return spent_.load(std::memory_order_relaxed);
}

} // namespace geometry
