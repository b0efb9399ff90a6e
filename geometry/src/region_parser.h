#pragma once

// The geometry of a cell card: signed surface numbers (intersection by
// juxtaposition), ":" for union, parentheses, "#n" for the complement of
// cell n and "#(...)" for the complement of a group.

#include "geometry/deck_cards.h"
#include "geometry/model.h"

#include <string>
#include <vector>

namespace geometry {

// How deep a cell's geometry may nest: every "(" and "#(" is one level, and
// so is every "#n" on the way into the other cell's geometry. A geometry
// that reaches this level is a deck error (the queries walk the tree by
// recursion).
constexpr int kMaxNesting = 1000;

// A number the region names, to be turned into an index once all cards are
// read: node `node` of the region names surface (or cell, for a cell
// complement) `number` on line `line`, inside `level` groups.
struct RegionReference {
  int node;
  int number;
  int line;
  int level = 0;
};

struct ParsedRegion {
  Region region;
  std::vector<RegionReference> surfaces, cells;
  int levels = 0; // the deepest nesting of groups
};

// Parses words [begin, end) of the card. Throws workdir::FileError.
ParsedRegion parseRegion(const std::vector<Word>& words, std::size_t begin, std::size_t end,
                         const std::string& file);

} // namespace geometry
