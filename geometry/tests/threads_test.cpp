/*
 * Checks that the usable thread count obeys both the affinity mask and OpenMP's maximum, by
 * narrowing each to one in turn and restoring it for later tests.
 */
#include "geometry/threads.h"

#include <gtest/gtest.h>

#include <omp.h>
#include <sched.h>

namespace {

// Under taskset (the affinity mask) and OMP_NUM_THREADS the count follows
// them, whatever the machine has.
TEST(UsableThreads, FollowTheAffinityMaskAndOpenMpsLimit) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const int allowed = CPU_COUNT(&all);
  EXPECT_GE(geometry::usableThreads(), 1);
  EXPECT_LE(geometry::usableThreads(), allowed);

  // CPU 0 may be outside the mask, so the lowest allowed CPU is taken.
  int first = 0;
  while (!CPU_ISSET(first, &all))
    ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(geometry::usableThreads(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);

  const int before = omp_get_max_threads();
  omp_set_num_threads(1);
  EXPECT_EQ(geometry::usableThreads(), 1);
  omp_set_num_threads(before);
}

} // namespace
