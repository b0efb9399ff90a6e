#pragma once

// The report at the end of a run: the counts, then every deck that did not
// get done with its reason, its scratch directory and the last lines of what
// it printed and wrote.

#include "deck_outcome.h"

#include <string>
#include <vector>

namespace deckrun {

// `left` counts the decks never started because the run was stopped.
std::string summaryText(const std::vector<DeckOutcome>& outcomes, int left);

// The lines of the decks that are not done (and of done decks that left
// files in their scratch directory).
std::string detailsText(const std::vector<DeckOutcome>& outcomes);

// 0 when every deck is done, 1 when any is not.
int exitStatusOf(const std::vector<DeckOutcome>& outcomes);

} // namespace deckrun
