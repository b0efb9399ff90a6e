#pragma once

// The search for gaps (space in no cell) and overlaps (space in two or more
// cells): near every surface, by cutting space into boxes until in each the
// cells follow from the signs of a few surfaces and every combination of
// those signs that can occur there gives exactly one cell; and along
// straight lines through the cells' bounds.

#include "geometry/model.h"
#include "geometry/vec3.h"
#include "geometry/work_budget.h"

#include <vector>

namespace geometry {

struct GapSearchOptions {
  double finestBox = 0.01;            // cm: boxes are cut no smaller, and sampled there
  int linesPerAxis = 200;             // the line grid, per axis, over the bounds of the cells
  int threads = 0;                    // 0: usableThreads()
  const WorkBudget* budget = nullptr; // none: no limit
};

struct GapOrOverlap {
  std::vector<int> cells; // indices of the cells holding it: none for a gap
  double volume = 0;      // estimate, cm3 (infinite beyond the model's bounds)
  Vec3 point;             // a point of it
};

// Each gap or overlap, by the set of cells holding it, largest first.
// Throws WorkUnfinished when the budget is spent first.
std::vector<GapOrOverlap> findGapsAndOverlaps(const Model& model, const GapSearchOptions& options);

} // namespace geometry
