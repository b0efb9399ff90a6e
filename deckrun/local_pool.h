#pragma once

// Runs decks on this machine, `jobs` at a time, each in its own process
// group, and stops them all when SIGINT or SIGTERM arrives.

#include "deck_outcome.h"
#include "progress_display.h"
#include "stop_signals.h"

#include <string>
#include <vector>

namespace deckrun {

struct PoolResult {
  std::vector<DeckOutcome> outcomes; // of every deck started (or refused at start)
  int left = 0;                      // decks not started because the run was stopped
  int stopSignal = 0;                // the signal that stopped the run, or 0
};

PoolResult runLocally(const std::vector<Deck>& decks, int jobs, const std::string& workDir,
                      StopSignals& signals, ProgressDisplay& display);

} // namespace deckrun
