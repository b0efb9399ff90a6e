#pragma once

// The geometry of a cell card: signed surface numbers (intersection by
// juxtaposition), ":" for union, parentheses, "#n" for the complement of
// cell n and "#(...)" for the complement of a group.

#include "geometry/deck_cards.h"
#include "geometry/model.h"

#include <string>
#include <vector>

namespace geometry {

// A number the region names, to be turned into an index once all cards are
// read: node `node` of the region names surface (or cell, for a cell
// complement) `number` on line `line`.
struct RegionReference {
  int node;
  int number;
  int line;
};

struct ParsedRegion {
  Region region;
  std::vector<RegionReference> surfaces, cells;
};

// Parses words [begin, end) of the card. Throws DeckError.
ParsedRegion parseRegion(const std::vector<Word>& words, std::size_t begin, std::size_t end,
                         const std::string& file);

} // namespace geometry
