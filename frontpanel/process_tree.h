#pragma once

// The programs a child of the control window started in turn, found in
// /proc, so that stopping the child stops them too (a run chain's shell
// waits for MCNP, which would go on running after the shell ended).

#include <sys/types.h>

#include <vector>

namespace frontpanel {

// `root` and every living process descended from it, parents first.
std::vector<pid_t> processTree(pid_t root);

// Sends SIGTERM to the tree of `root`, waits up to `graceMs` for all of it
// to end, then sends SIGKILL to what is left.
void stopProcessTree(pid_t root, int graceMs);

} // namespace frontpanel
