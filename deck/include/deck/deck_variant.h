#pragma once

// What differs between the generators' decks: where the transport options
// come from and which run script goes with each deck.

#include "deck/parameter_files.h"

#include <optional>
#include <string>

namespace deck {

// MCNP's particle numbers, used on the source card and for the choice of
// nuclide identifiers in the tissue materials.
enum class Particle { neutron = 1, photon = 2, electron = 3 };

// The tissue materials m2 to m5: atom or weight fractions, and nuclide
// identifiers for neutron data or natural-element identifiers.
enum class MaterialVariant { atomNuclides, atomElements, weightNuclides, weightElements };

// Fraction kind of matx.tmp: "at%" or "wt%".
enum class FractionKind { atom, weight };

MaterialVariant materialVariantFor(FractionKind fractions, Particle particle);

struct TransportOptions {
  std::string designators;   // importance designators, e.g. "p" or "n,p"
  std::string modeText;      // particle list of the mode card, a 10-character field
  std::string tallyParticle; // particle designator of all tallies
  Particle particle;         // source particle
  MaterialVariant materials;
};

// The run script written beside each deck.
struct RunScriptForm {
  std::string suffix;       // ".sh" or ".bat"
  std::string fixedProgram; // MCNP command; empty: the first line of mcnpath.tmp
};

struct DeckVariant {
  // None: read from mode.tmp, tally.tmp, imp.tmp, part.tmp and matx.tmp.
  std::optional<TransportOptions> fixedTransport;
  RunScriptForm runScript;
};

// deckmaker: options from the parameter files, run scripts NNNN.sh
// starting the MCNP program named in mcnpath.tmp.
DeckVariant fileDrivenVariant();
// deckmaker_mpi: a photon problem (imp:p, mode p, tally p, photon source,
// atom fractions of the elements) with run scripts NNNN.bat for "mcnp5.exe".
DeckVariant photonVariant();

// Readers of the option files; they throw InputError naming the file.
FractionKind readFractionKind(ParameterFiles& files); // matx.tmp
// mode.tmp, tally.tmp, imp.tmp and part.tmp
TransportOptions readTransportOptions(ParameterFiles& files, FractionKind kind);

} // namespace deck
