#pragma once

// Following a submitted array: its tasks polled with squeue and scontrol
// until every one has ended, with the same progress display and outcomes as
// a local run.

#include "local_pool.h"
#include "slurm_array.h"

#include <cstdio>

namespace deckrun {

// Follows until every task ended. SIGINT or SIGTERM cancels the array
// (scancel) and waits for its tasks to end.
PoolResult followArray(const ArrayRecord& record, StopSignals& signals, ProgressDisplay& display);

// One look at the array: a line of counts and the tasks that ended without
// their deck done. Returns 1 when any did or the array cannot be looked at,
// 0 otherwise (all done, or the rest still pending or running).
int reportArrayStatus(const ArrayRecord& record, const sigset_t& signalMask, std::FILE* out);

} // namespace deckrun
