/*
 * Caps OpenMP's thread count by the CPUs the calling thread may use; a failed affinity query
 * leaves OpenMP's figure.
 */
#include "geometry/threads.h"

#include <algorithm>
#include <omp.h>
#include <sched.h>

namespace geometry {

int usableThreads() {
  int threads = std::min(omp_get_max_threads(), omp_get_thread_limit());
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0)
    threads = std::min(threads, CPU_COUNT(&cpus));
  return std::max(threads, 1);
}

} // namespace geometry
