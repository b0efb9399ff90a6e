#pragma once

#include "deck/run_check.h"

namespace deck {

// Refuses a path with a point whose source sphere would reach into a cell
// other than the source and air cells, or out of the world box: InputError
// naming x.tmp/y.tmp, the position's number, its coordinates and the cells
// with their organ names. The deck of the first position is built and read
// by the geometry engine once, the phantom being the same in every deck;
// its first query builds the engine's search structure, which makes this
// the slowest of the checks before writing, so the drivers run it last.
void checkSourcePositions(const CheckedRun& run);

} // namespace deck
