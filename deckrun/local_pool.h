#pragma once

// Runs decks on this machine, `jobs` at a time, each under its keeper
// (deck_keeper.h), and stops them all when SIGINT, SIGTERM or SIGHUP
// arrives. The runner is the child subreaper of them all: whatever of a deck
// outlives its keeper comes to it and is killed.

#include "deck_outcome.h"
#include "progress_display.h"
#include "start_gate.h"
#include "stop_signals.h"

#include <string>
#include <vector>

namespace deckrun {

struct PoolResult {
  std::vector<DeckOutcome> outcomes; // of every deck started (or refused at start)
  int left = 0;                      // decks not started because the run was stopped
  int stopSignal = 0;                // the signal that stopped the run, or 0
};

// Decks start in their order. With a `gate`, each waits for its verdict: a
// refused deck is left out (one started ahead is killed and withdrawn), and
// one that ended ahead of its verdict is judged once the verdict is go. The
// outcomes hold no deck the gate refused.
PoolResult runLocally(const std::vector<Deck>& decks, int jobs, const std::string& workDir,
                      StopSignals& signals, ProgressDisplay& display, StartGate* gate = nullptr);

} // namespace deckrun
