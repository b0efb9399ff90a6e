#pragma once

// While a deck runs, .deckrun/NNNN.pid records its keeper: process id,
// start time and the boot id of its machine. The record goes once the runner has judged how the
// deck ended; one left behind is of a run that was killed or stopped before that. A later run
// starts no deck whose earlier run still has a process alive, and brings back a complete output
// such a run left.

#include "deck_outcome.h"

#include <optional>
#include <sys/types.h>

namespace deckrun {

// Records the keeper of a deck that is about to start. Throws RunError.
void recordRunning(int runnerDir, const Deck& deck, pid_t keeper);

// The deck's end is judged: its record goes.
void forgetRunning(int runnerDir, const Deck& deck);

struct EarlierRun {
  bool recorded = false;          // a record was left behind
  std::optional<pid_t> liveGroup; // the process group of its processes still alive
};

// What is left of an earlier run of the deck; one recorded on another
// machine (a Slurm node) or before a reboot has nothing alive here. A
// record that is not one
// (a link, a FIFO, a foreign line) throws RunError.
EarlierRun earlierRunOf(int runnerDir, const Deck& deck);

} // namespace deckrun
