#pragma once

// The phantom seen from above, as the picture under the dose maps: a slice
// of a deck's geometry at the source height, shaded by the density of each
// cell's material.

#include "dosetable/dose_plots.h"

#include <string>

namespace dosetable {

// The phantom's body seen from above with a margin (x -30..30, y -20..20 cm);
// around it is air, which the maps leave white.
constexpr MapExtent kPhantomTopExtent{-30, 30, -20, 20};

// The top view (the x-y plane at height z, cm) of the deck's geometry over
// kPhantomTopExtent, at `pixelsPerCm`. Each pixel holds the mass density of
// its cell (g/cm3); air, void, the source and cells without a density hold
// 0. Throws FileError naming the deck when its geometry cannot be read.
MapBackground phantomTopView(const std::string& deck, double z, double pixelsPerCm);

} // namespace dosetable
