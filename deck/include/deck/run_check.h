#pragma once

#include "deck/deck_inputs.h"
#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/run_inputs.h"
#include "deck/world_box.h"

#include <string>
#include <vector>

namespace deck {

// What a run has read and checked before it writes its first file.
struct CheckedRun {
  RunInputs inputs;
  WorldBox box;
  DeckInputs firstDeck;              // what the deck writer read (for a path with points)
  std::vector<std::string> warnings; // diagnostic lines ("FILE: warning: ...")
};

// Reads the run inputs and every file the deck writer will read, with the
// same readers, and refuses values MCNP cannot read and transport options
// it would stop on (particle_options_check.h), so that a bad file
// stops the run with nothing changed (InputError); also stops (workdir::FileError)
// when too few deck numbers are free for the path. The deck writer still
// reads its files again for every deck. The source positions are checked
// apart (source_position_check.h).
CheckedRun checkRun(ParameterFiles& files, const DeckVariant& variant);

} // namespace deck
