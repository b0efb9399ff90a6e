#include "geometry/point_query.h"

#include "point_locator.h"
#include "region_eval.h"

namespace geometry {

// The sign function never gives 0, so the region comes out as +1 or -1, and a point where
// positive() is false counts as on the negative side.
bool cellContains(const Model& model, int cell, Vec3 point) {
  auto context = directContext(
      model, [&](int surface) { return model.surfaces[surface].positive(point) ? 1 : -1; });
  return evaluateRegion(model.cells[cell].region, context) > 0;
}

std::vector<int> cellsAt(const Model& model, Vec3 point) {
  std::vector<int> cells;
  pointLocator(model).cellsAt(point, cells);
  return cells;
}

std::vector<std::vector<int>> cellsAt(const Model& model, const std::vector<Vec3>& points) {
  const PointLocator& locator = pointLocator(model);
  std::vector<std::vector<int>> result(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    locator.cellsAt(points[i], result[i]);
  return result;
}

PointCells classifyPoints(const Model& model, const std::vector<Vec3>& points) {
  PointCells result;
  classifyPoints(model, points, result);
  return result;
}

void classifyPoints(const Model& model, const std::vector<Vec3>& points, PointCells& out) {
  const PointLocator& locator = pointLocator(model);
  // The lists are filled through vectors of this call's own, moved in and
  // back out: callers keep one PointCells per thread side by side, and
  // growing them in place would write their neighbours' cache line at every
  // point.
  std::vector<int> start = std::move(out.start), all = std::move(out.cells);
  start.clear();
  all.clear();
  start.reserve(points.size() + 1);
  all.reserve(points.size());
  std::vector<int> cells;
  for (const Vec3& p : points) {
    start.push_back(static_cast<int>(all.size()));
    locator.cellsAt(p, cells);
    all.insert(all.end(), cells.begin(), cells.end());
  }
  start.push_back(static_cast<int>(all.size()));
  out.start = std::move(start);
  out.cells = std::move(all);
}

} // namespace geometry
