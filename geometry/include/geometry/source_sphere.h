#pragma once

// What a source sphere reaches: the source cell's sphere must lie in the air
// around the body and inside the world box.

#include "geometry/model.h"
#include "geometry/vec3.h"
#include "geometry/work_budget.h"

#include <vector>

namespace geometry {

struct SphereReach {
  std::vector<int> cells;      // indices of the cells reached, other than the source and air cells
  bool leavesWorldBox = false; // the sphere reaches a cell of importance zero
};

// The cells other than the source cell (1), the air cell (5) and the cells
// of importance zero (the outside, 65) that the ball of the given centre and
// radius reaches. A region reaching 0.02 cm or more into the ball is always
// found; anything found is truly inside it (from a point of the cell in the
// ball). The deck's own source sphere (surface of cell 1) plays no part.
// Throws WorkUnfinished when the budget (if any) is spent first.
SphereReach sourceSphereReach(const Model& deck, Vec3 centre, double radius,
                              const WorkBudget* budget = nullptr);

} // namespace geometry
