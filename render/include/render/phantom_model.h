#pragma once

// The phantom as the deck generator writes it, read by the geometry engine:
// the geometry of a deck with the control window's defaults (source of
// radius 1 cm at (-100, 0, -80), imp:p, source density 1.87), built in
// process from the generator's own card writers.

#include "geometry/model.h"

namespace render {

geometry::Model defaultPhantom();

} // namespace render
