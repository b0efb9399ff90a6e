#pragma once

// A deck run in K parts (--split K): part k's copy of the deck, for its
// scratch directory only (the deck itself never changes). Its nps card
// holds the part's share of the histories (nps/K, the first nps mod K parts
// one more) and a rand card before it starts MCNP's default generator, with
// its default seed, at the part's first history: the K parts together run
// exactly the histories of one whole run, each part its own stretch of the
// random numbers, and their results combine as independent runs.

#include "deck_outcome.h"

#include "mcnp/echoed_input.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// The most parts a deck may be split into.
inline constexpr int kMostParts = 1000;

// The K parts of a deck, parts 1 to K.
std::vector<Deck> partsOf(const Deck& deck, int parts);

// The histories of part `part` of `parts` of a deck of `histories`: the
// first history's number and how many (histories/parts, the first
// histories mod parts parts one more).
struct HistoryShare {
  long long first = 1, count = 0;
};
HistoryShare historyShare(long long histories, int part, int parts);

// How a Slurm array names the run of a deck or of a part in its task list
// and record: "0005.sh", or "0005.sh#2/3" for part 2 of 3; and back.
std::string unitName(const Deck& deck);
std::optional<Deck> unitOfName(const std::string& name);

// The copy of `deck` (the text of the file shown as `shown`) for part
// `part` of `parts`. Throws RunError naming the file and line when the deck
// has no single nps card with a whole number of at least `parts` histories,
// or has a rand card of its own.
std::string partDeckText(const std::string& deck, int part, int parts, const std::string& shown);

// The default seed of MCNP's default random-number generator.
using mcnp::kDefaultSeed;

} // namespace deckrun
