#pragma once

// Whether a deck's particles agree. MCNP names particles by one-character
// designators (n neutron, p photon, e electron, ...) and stops on a deck
// whose source particle or tally particle the mode card does not list, or
// where a particle of the mode has no importances; an importance for a
// particle outside the mode is only worth a warning. The deck writer checks
// its option files by these rules and deckcheck checks any deck by them.

#include "geometry/deck_check.h"
#include "geometry/model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// The designators of a list as the mode card ("n p") or a card's particle
// suffix ("n,p") writes them: lower case, each once, in their order.
std::string particleDesignators(std::string_view list);

// What a deck says of its particles, as designators.
struct ParticleCards {
  std::string mode;           // the mode card's
  std::optional<char> source; // the source's, when it names one
  std::string tallied;        // named by any tally
  std::string important;      // given an importance on every cell
  std::string anyImportance;  // given an importance on any cell
};

struct ParticleMismatch {
  enum class Kind {
    sourceNotInMode,       // MCNP stops
    tallyNotInMode,        // MCNP stops
    modeWithoutImportance, // MCNP stops
    importanceNotInMode,   // a warning
  };
  Kind kind;
  std::string particles; // the designators concerned
};

bool stopsMcnp(const ParticleMismatch& mismatch);

// Every rule the cards break, in the order of the kinds above.
std::vector<ParticleMismatch> particleMismatches(const ParticleCards& cards);

// The rules on a deck's model, as findings of kind "particle": errors for
// what MCNP stops on, naming the cards (and the cells without importances),
// a warning for importances outside the mode. A deck without a mode card
// has MCNP's default mode, neutrons.
std::vector<Finding> checkParticles(const Model& model);

} // namespace geometry
