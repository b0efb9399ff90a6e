#pragma once

// Before anything runs: the decks chosen, those already done (skipped unless
// forced), and those that cannot be started, with the reason: a missing deck
// or run script, or a deck failing the geometry check.

#include "deck_outcome.h"

#include <vector>

namespace deckrun {

struct RunPlan {
  std::vector<Deck> toRun;
  std::vector<DeckOutcome> notStarted;
  int alreadyDone = 0;
};

// `numbers`: the decks named on the command line; none means the run list.
// Throws RunError when the run list is needed and unusable.
RunPlan planRun(const std::vector<int>& numbers, bool force);

} // namespace deckrun
