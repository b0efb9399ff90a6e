#pragma once

// Where a study's numbers come from: each deck's output names its producer
// (MCNP with its version, Quorvelin's photon transport, or the stand-in),
// and a study of several decks says whether they all agree.

#include <string>
#include <utility>
#include <vector>

namespace dosetable {

// One producer's words when every deck agrees ("stand-in, not MCNP"),
// otherwise "mixed sources:" and each producer with its decks; "no deck
// read" for none. `deckProducers`: deck number and producer, in table order.
std::string provenanceOf(const std::vector<std::pair<int, std::string>>& deckProducers);

} // namespace dosetable
