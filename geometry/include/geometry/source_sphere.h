#pragma once

// What a source sphere reaches: it must lie in the cells allowed to hold it
// (its own, the air around a body) and inside the world box.

#include "geometry/model.h"
#include "geometry/vec3.h"
#include "geometry/work_budget.h"

#include <optional>
#include <vector>

namespace geometry {

struct Sphere {
  Vec3 centre;
  double radius = 0; // cm
};

struct SphereReach {
  std::vector<int> cells;      // indices of the cells reached, other than the allowed ones
  bool leavesWorldBox = false; // the sphere reaches a cell of importance zero
};

// The cells other than `allowedCells` (cell numbers) and the cells of
// importance zero (the outside) that the ball reaches. A region reaching
// 0.02 cm or more into the ball is always found; anything found is truly
// inside it (from a point of the cell in the ball). A ball that
// sphereBoxClear clears is answered at once, without the point locator;
// `boxTestFirst` false searches every ball (to compare the two). Throws
// WorkUnfinished when the budget (if any) is spent first.
SphereReach sourceSphereReach(const Model& model, const Sphere& sphere,
                              const std::vector<int>& allowedCells, bool boxTestFirst = true,
                              const WorkBudget* budget = nullptr);

// The source cell (the sdef card's cel, else `sourceCell`) when its region
// is the inside of one sphere: the sphere, its surface (index) and the
// surface card's line.
struct SourceSphere {
  Sphere sphere;
  int surface = -1;
  int line = 0;
};
std::optional<SourceSphere> sourceSphereOf(const Model& model, int sourceCell);

// The model without its source sphere: the sphere's surface made positive
// everywhere, so that the source cell is empty and the cells around it
// whole. The decks of one run differ only in their source sphere; without
// it they are one geometry, whose locator and survey are kept once for all.
Model withoutSourceSphere(const Model& model, int sourceCell);

// True when the ball's box, grown by the radius on every side, lies wholly
// outside every cell but the allowed ones, by interval bounds of the
// surfaces over the box that are never wrong: the ball then reaches none of
// them and stays inside the world box. A cheap test (no point locator) that
// clears a ball far from the body.
bool sphereBoxClear(const Model& model, const Sphere& sphere, const std::vector<int>& allowedCells);

// The two above for many balls in one model (the positions of a path):
// what the box test needs of the model, each cell's own surfaces, is made
// once. The model must outlive it.
class SourceSphereSearch {
public:
  explicit SourceSphereSearch(const Model& model);
  SphereReach reach(const Sphere& sphere, const std::vector<int>& allowedCells,
                    bool boxTestFirst = true, const WorkBudget* budget = nullptr) const;
  bool boxClear(const Sphere& sphere, const std::vector<int>& allowedCells) const;

private:
  const Model& model_;
  std::vector<std::vector<int>> ownSurfaces_;
};

} // namespace geometry
