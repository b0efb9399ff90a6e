#pragma once

// Before a deck goes to MCNP, the geometry engine checks it: a deck it
// cannot read, or in which it finds an error (an undefined reference, a
// source sphere reaching into the body or out of the world box, a gap or
// overlap beyond the tolerance), is not started.

#include "deck_outcome.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace deckrun {

struct CheckFailure {
  std::string reason;             // "geometry check: 0005.i:42: source sphere ... reaches into ..."
  std::vector<std::string> lines; // the checker's report of the deck's errors
};

// What is known of one deck's check as it goes.
struct CheckNews {
  enum class Kind {
    ownPassed, // the deck itself is sound (it reads, its references, particles and source
               // sphere are right): only the survey of its fixed geometry is still to come
    passed,
    failed,
  };
  std::size_t deck = 0; // index in the decks checked
  Kind kind = Kind::passed;
  CheckFailure failure{}; // when failed
};

// The checks of many decks, each deck's news handed to `told` as it comes
// (from several threads, one call at a time). The decks of a run share their
// phantom, so its survey for gaps and overlaps is made once, with the first
// deck, and the others are checked `threads` at a time afterwards; with
// `lookAhead`, while the survey is made another thread looks at each deck by
// itself. Every deck ends passed or failed; warnings do not hold a deck back.
void checkDecks(const std::vector<Deck>& decks, int threads, bool lookAhead,
                const std::function<void(const CheckNews&)>& told);

// The same, waited for: nothing for a deck that passes.
std::vector<std::optional<CheckFailure>> geometryChecksOf(const std::vector<Deck>& decks,
                                                          int threads);

} // namespace deckrun
