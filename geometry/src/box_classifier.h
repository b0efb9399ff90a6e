#pragma once

// What a box holds: the signs of the surfaces over the box and, from them,
// the value of each cell over the box (+1 the whole box inside, -1 none of
// it, 0 undecided). Used by the point locator and the source-sphere search,
// which both cut space into ever smaller boxes. `ownSurfaces` are each
// cell's own surfaces (ownSurfaces()): a cell named by "#n" is a candidate
// too, or ruled out.

#include "geometry/model.h"

#include <cstdint>
#include <vector>

namespace geometry {

// `signs` comes in as the enclosing box's (0 where undecided there) and is
// updated for the surfaces the candidate cells depend on; `cellValues`
// receives the value of every cell: the candidates' over the box, -1 for
// the others (ruled out in the enclosing box).
void classifyBox(const Model& model, const std::vector<std::vector<int>>& ownSurfaces,
                 const Box& box, const std::vector<int>& candidates,
                 std::vector<std::int8_t>& signs, std::vector<std::int8_t>& cellValues);

} // namespace geometry

namespace geometry {

// The cells holding the points of a box whose surfaces `straddling` have the
// signs of `pattern` (bit i set: surface straddling[i] positive); the other
// surfaces keep their signs over the box. `boxValues` are the cell values
// over the box (from classifyBox), `partial` the candidates undecided there.
void patternCells(const Model& model, const std::vector<int>& candidates,
                  const std::vector<int>& partial, const std::vector<std::int8_t>& boxValues,
                  std::vector<std::int8_t>& signs, const std::vector<int>& straddling,
                  unsigned pattern, std::vector<int>& cells);

// The surfaces undecided over the box on which the undecided candidates
// depend (ascending, no repeats), for the signs and values of classifyBox.
std::vector<int> straddlingSurfaces(const Model& model, const std::vector<int>& partial,
                                    const std::vector<std::int8_t>& signs,
                                    std::vector<std::int8_t>& cellValues);

} // namespace geometry
