#pragma once

#include "deck/deck_inputs.h"
#include "deck/deck_numbering.h"
#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/world_box.h"

#include <string>

namespace deck {

// One point of the source path with the height common to the path (cm).
struct SourcePoint {
  float x, y, z;
};

class SourceSphereCheck;

// The complete text of the deck for one source position.
std::string deckText(const SourcePoint& point, const WorldBox& box, SourceType sourceType,
                     float energy, const DeckInputs& inputs);

// A deck on disk with its run script, and what it was made from.
struct WrittenDeck {
  int number;
  std::string scriptName;
  std::string scriptText; // the run script's bytes, for showing it
  DeckInputs inputs;
};

// Writes the deck of one source position and its run script: reads the
// deck's parameter files again (a file edited during the run is seen; with
// a watching ParameterFiles, only those its folder's notices name),
// refuses values MCNP cannot read (and, given `spheres`, a source sphere
// that a changed radius would put into the body), builds the deck, gives it the next free
// number (it appears under its name complete) and then writes its run
// script. Throws InputError for a file or value that cannot be used, before
// any file of this deck exists, and workdir::FileError when a file cannot be
// written; a deck whose run script cannot be written is removed again. The
// deck and its script are not synced to disk one by one: the caller calls
// workdir::syncFolder(".") before it writes the run list naming them.
WrittenDeck phantommaker(const SourcePoint& point, const WorldBox& box, SourceType sourceType,
                         float energy, const DeckVariant& variant, DeckNumbering& numbering,
                         ParameterFiles& files, const SourceSphereCheck* spheres = nullptr);

} // namespace deck
