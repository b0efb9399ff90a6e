#pragma once

// How many threads this process may run at once: the CPUs of its affinity
// mask (taskset, a cgroup's cpuset), at most OpenMP's limit (OMP_NUM_THREADS,
// OMP_THREAD_LIMIT); never the machine's core count. At least 1. With the
// threads bound to places (OMP_PROC_BIND=close OMP_PLACES=cores, for
// measuring with each thread pinned), the CPUs of the places the team may
// use, not the one place the calling thread is bound to.

namespace geometry {

int usableThreads();

} // namespace geometry
