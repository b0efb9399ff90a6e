#pragma once

// Which colour of the cell palette each cell of a picture gets. Every cell
// has its own slot, by its number, so that it looks the same in every
// picture; where two cells that touch in the picture would share a slot,
// the one with fewer neighbours takes the nearest slot none of its
// neighbours has. Slots past the palette's end stand for colours made up
// beyond it (a picture whose cell touches more cells than the palette has
// colours).

#include "render/slice.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace render {

// Pairs of cell indices (lower first) whose pixels meet side by side or one
// above the other in the rasters; gaps and overlaps touch nothing.
std::set<std::pair<int, int>> touchingCells(const std::vector<const SliceRaster*>& rasters);

// The slot of each cell of `preferred` (cell index -> its own slot, below
// paletteSize): its own unless a touching cell coloured first holds it.
// Cells are coloured most neighbours first, then in card order.
std::map<int, int> colourSlots(const std::map<int, int>& preferred,
                               const std::set<std::pair<int, int>>& touching, int paletteSize);

} // namespace render
