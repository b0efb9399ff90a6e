#pragma once

#include "deck/deck_numbering.h"
#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/world_box.h"

#include <string>

namespace deck {

enum class SourceType { discrete = 1, spectrum = 2 };

// One point of the source path with the height common to the path (cm).
struct SourcePoint {
  float x, y, z;
};

// Writes the deck of one source position and its run script, in this order:
// reads nspc.tmp (spectrum only), smat.tmp, matx.tmp (file-driven variant
// only), nps.tmp, r.tmp and sden.tmp; claims the next free deck number and
// creates the deck; writes the run script; writes the title lines; reads
// the transport options; writes the rest of the deck. `radius` receives the
// value of r.tmp. Returns the run script's name. A failure throws
// InputError; what was written until then stays on disk.
std::string phantommaker(const SourcePoint& point, float& radius, const WorldBox& box,
                         SourceType sourceType, float energy, const DeckVariant& variant,
                         DeckNumbering& numbering, ParameterFiles& files);

} // namespace deck
