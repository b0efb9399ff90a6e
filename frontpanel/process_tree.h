#pragma once

// Stops a child of the control window and the programs it started in turn,
// found in /proc (workdir/process_table.h), so that stopping the child stops
// them too (a run chain's shell waits for MCNP, which would go on running
// after the shell ended).

#include <sys/types.h>

namespace frontpanel {

// Sends SIGTERM to the tree of `root`, waits up to `graceMs` for all of it
// to end, then sends SIGKILL to what is left.
void stopProcessTree(pid_t root, int graceMs);

} // namespace frontpanel
