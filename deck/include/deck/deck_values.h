#pragma once

// Values that the deck would carry in a form MCNP cannot read (a field of
// asterisks, an energy, radius, density or history count of 0 or less, an
// energy that rounds to 0.000 in its field) stop the run before anything is
// written: InputError naming the file and the value.

#include "deck/deck_inputs.h"
#include "deck/parameter_files.h"
#include "deck/run_inputs.h"

#include <string>
#include <vector>

namespace deck {

// The run-level values: the discrete energy, every position of the path,
// the height, and the world box that follows from the radius.
void checkRunValues(const RunInputs& run);

// The values read for one deck: the source radius, density and material,
// the history count and the spectrum.
void checkDeckValues(const DeckInputs& deck, SourceType sourceType);

// Values that are written but are probably not what was meant, as
// diagnostic lines ("FILE: warning: ..."): a spectrum probability that is
// written as 0.000, and positions in x.tmp or y.tmp beyond the n of n.tmp.
std::vector<std::string> valueWarnings(const RunInputs& run, const DeckInputs& deck,
                                       ParameterFiles& files);

} // namespace deck
