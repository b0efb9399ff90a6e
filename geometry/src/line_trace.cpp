/*
 * Splits a line of the given length into segments of constant cell lists: it cuts the line at the
 * surface crossings and asks the point locator for the cells at the midpoint of each piece.
 */
#include "geometry/line_trace.h"

#include "point_locator.h"

#include <algorithm>

namespace geometry {

std::vector<Segment> traceLine(const Model& model, Vec3 origin, Vec3 direction, double length) {
  std::vector<double> cuts{0.0};
  for (const Surface& surface : model.surfaces)
    surfaceCrossings(surface, origin, direction, 0.0, length, cuts);
  cuts.push_back(length);
  std::sort(cuts.begin(), cuts.end());

  const PointLocator& locator = pointLocator(model);
  std::vector<Segment> segments;
  std::vector<int> cells;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double start = cuts[i], end = cuts[i + 1];
    if (end <= start)
      continue;
    locator.cellsAt(origin + (0.5 * (start + end)) * direction, cells);
    // Pieces with equal lists join, so 0 to 2 and 2 to 5, both in cell 3, give one segment 0 to 5.
    if (!segments.empty() && segments.back().cells == cells)
      segments.back().end = end;
    else
      segments.push_back({start, end, cells});
  }
  return segments;
}

} // namespace geometry
