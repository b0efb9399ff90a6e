#pragma once

// Before anything runs: the decks chosen, those already done (skipped unless
// forced), and those that cannot be started, with the reason: a missing deck
// or run script, a deck failing the geometry check, or one whose earlier run
// still has processes alive. Complete outputs that a killed or stopped run
// left in scratch directories are brought back first.

#include "deck_outcome.h"
#include "geometry_check.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

struct RunPlan {
  std::vector<Deck> toRun;
  std::vector<DeckOutcome> notStarted;
  int alreadyDone = 0;
  std::vector<Deck> broughtBack; // outputs of an earlier run brought back now
  std::vector<Deck> splitDecks;  // decks run in parts (their parts are in toRun), to be merged
  // Until settled: the decks that wait for their geometry check (their runs
  // are in toRun), and for each why it cannot run even when it passes ("").
  std::vector<Deck> checked;
  std::vector<std::string> refusals;
};

// `numbers`: the decks named on the command line; none means the run list.
// Throws RunError when the run list is needed and unusable.
// With `split` above 1 every deck to run is run in that many parts: toRun
// holds the parts not done yet.
RunPlan planRun(const std::vector<int>& numbers, bool force, int split = 1);

// With the geometry checks of plan.checked, in that order: a deck that
// failed its check is not started, with the check's reason, and neither is
// one refused otherwise; both come after the others not started, in deck
// order, and leave toRun and splitDecks. Returns the numbers of the decks
// the check refused.
std::vector<int> settleChecks(RunPlan& plan,
                              const std::vector<std::optional<CheckFailure>>& checks);

} // namespace deckrun
