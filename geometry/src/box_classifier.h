#pragma once

// What a box holds: the signs of the surfaces over the box and, from them,
// the value of each cell over the box (+1 the whole box inside, -1 none of
// it, 0 undecided). Used by the point locator and the source-sphere search,
// which both cut space into ever smaller boxes.

#include "geometry/model.h"

#include <cstdint>
#include <vector>

namespace geometry {

// `signs` comes in as the enclosing box's (0 where undecided there) and is
// updated for the surfaces the candidate cells depend on; `cellValues`
// receives the value of every cell: the candidates' over the box, -1 for
// the others (ruled out in the enclosing box).
void classifyBox(const Model& model, const std::vector<std::vector<int>>& cellSurfaces,
                 const Box& box, const std::vector<int>& candidates,
                 std::vector<std::int8_t>& signs, std::vector<std::int8_t>& cellValues);

} // namespace geometry
