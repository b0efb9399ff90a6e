#include "geometry/threads.h"

#include <algorithm>
#include <omp.h>
#include <sched.h>
#include <vector>

namespace geometry {

int usableThreads() {
  int threads = std::min(omp_get_max_threads(), omp_get_thread_limit());
  int cpus = 0;
  if (omp_get_proc_bind() != omp_proc_bind_false && omp_get_partition_num_places() > 0) {
    // Threads bound to places (OMP_PROC_BIND, OMP_PLACES): this thread's own
    // mask is its one place; the team spreads over the places of its
    // partition, which lie within the process's mask.
    std::vector<int> places(static_cast<std::size_t>(omp_get_partition_num_places()));
    omp_get_partition_place_nums(places.data());
    for (int place : places)
      cpus += omp_get_place_num_procs(place);
  } else {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0)
      cpus = CPU_COUNT(&mask);
  }
  if (cpus > 0)
    threads = std::min(threads, cpus);
  return std::max(threads, 1);
}

} // namespace geometry
