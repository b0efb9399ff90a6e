#pragma once

// The surface mnemonics a deck may use, each with the number of entries it
// takes and how it becomes a shape of the primed frame.

#include "geometry/surface.h"

#include <string>
#include <string_view>
#include <vector>

namespace geometry {

struct SurfaceKind {
  const char* mnemonic;
  int minEntries, maxEntries;
  // Fills surface.shape, quadric, sheet, torus from the entries; returns a
  // problem text, empty when the entries are valid.
  std::string (*build)(const std::vector<double>& entries, Surface& surface);
};

// The kind of a mnemonic (lower case), or nullptr.
const SurfaceKind* findSurfaceKind(std::string_view mnemonic);

// True for MCNP's macrobody mnemonics (refused by name).
bool isMacrobody(std::string_view mnemonic);

} // namespace geometry
