#pragma once

// The parts of a split deck brought together. The parts' outputs come back
// as NNNN.k.o; when all K are complete, NNNN.o is written as their merge
// (mcnp/merge.h: every bin's history-weighted mean and the relative error of
// one run of all their histories), and NNNN.mctal as the merge of their
// MCTAL files NNNN.k.mctal when every part has one; NNNN.o is noted in the
// output record with the hash
// of the deck the parts were made from. .deckrun/NNNN.split keeps K and that
// hash, so that a later run takes complete parts of the same split of the
// same deck as they are and runs only the others.

#include "deck_outcome.h"

#include <vector>

namespace deckrun {

// Which of the deck's `parts` parts are done already: their output is
// complete and of this split of the deck as it is now. Notes the split in
// .deckrun/NNNN.split. Throws RunError.
std::vector<bool> donePartsOf(const Deck& deck, int parts);

// The outcome of a split deck from the outcomes of the parts run now
// (those done earlier have none): done when every part's output is
// complete and their merge became NNNN.o; otherwise the first part that
// failed, was stopped or is missing, named.
DeckOutcome mergedOutcome(const Deck& deck, int parts, const std::vector<DeckOutcome>& ranNow);

} // namespace deckrun
