#pragma once

// How many threads this process may run at once: the CPUs of its affinity
// mask (taskset, a cgroup's cpuset), at most OpenMP's limit (OMP_NUM_THREADS,
// OMP_THREAD_LIMIT); never the machine's core count. At least 1.

namespace geometry {

int usableThreads();

} // namespace geometry
