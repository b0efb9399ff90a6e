/*
 * Finds the cells that hold a point. A single named cell is tested by evaluating its region
 * directly, with no tree; every other query goes through the model's shared locator, so the first
 * one may have to build it.
 */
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

// Point i owns out.cells[start[i] .. start[i + 1]): points in cells {4} and {2, 7} give start 0,
// 1, 3.
void classifyPoints(const Model& model, const std::vector<Vec3>& points, PointCells& out) {
  const PointLocator& locator = pointLocator(model);
  out.start.clear();
  out.cells.clear();
  out.start.reserve(points.size() + 1);
  out.cells.reserve(points.size());
  std::vector<int> cells;
  for (const Vec3& p : points) {
    out.start.push_back(static_cast<int>(out.cells.size()));
    locator.cellsAt(p, cells);
    out.cells.insert(out.cells.end(), cells.begin(), cells.end());
  }
  // Closes the last point's range; with no points start is just 0.
  out.start.push_back(static_cast<int>(out.cells.size()));
}

} // namespace geometry
