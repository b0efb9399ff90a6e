#pragma once

// Before a deck goes to MCNP, the geometry engine checks it: a deck it
// cannot read, or in which it finds an error (an undefined reference, a
// source sphere reaching into the body or out of the world box, a gap or
// overlap beyond the tolerance), is not started.

#include "deck_outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

struct CheckFailure {
  std::string reason;             // "geometry check: 0005.i:42: source sphere ... reaches into ..."
  std::vector<std::string> lines; // the checker's report of the deck's errors
};

// The checks of many decks, in the decks' order. The decks of a run share
// their phantom, so its survey for gaps and overlaps is made once, with the
// first deck, and the others are checked `threads` at a time. Nothing for a
// deck that passes; warnings do not hold a deck back.
std::vector<std::optional<CheckFailure>> geometryChecksOf(const std::vector<Deck>& decks,
                                                          int threads);

} // namespace deckrun
