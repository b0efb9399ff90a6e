#pragma once

// The stand-in's own model of a run: the uncollided particles of an
// isotropic point source through vacuum, nothing more. A cell's flux is
// 1/(4 pi r^2) averaged over the points of a 1 cm grid that the geometry
// engine finds in the cell; a point detector gets 1/(4 pi d^2); energy
// deposition is the flux times the source energy times a fixed mass
// energy-absorption coefficient; a pulse-height tally is the fraction of
// particles heading for its cells; a surface current is the crossings of
// rays spread evenly from the source, a surface flux that over a sphere's
// area (zero for other surfaces). The relative
// error is 1/sqrt(n) for the n of the deck's histories heading for the cells.
// The source energy falls in one energy bin, the arrival time at the speed
// of light (at the cells' centre) in one time bin. Deterministic: the same
// deck gives the same numbers.

#include "mcnp/results.h"
#include "run_deck.h"

#include <string>

namespace standin {

// The mass energy-absorption coefficient of the model, cm2/g (soft tissue
// near 0.6 MeV).
constexpr double kEnergyAbsorption = 0.0326;

// The results of the deck's tallies. `deckText` is the deck, `name` its
// file name; a geometry the engine cannot read gives zero for every cell
// tally, with the reason in `problem`.
mcnp::McnpOutput modelRun(const RunDeck& deck, const std::string& deckText, const std::string& name,
                          std::string& problem);

} // namespace standin
