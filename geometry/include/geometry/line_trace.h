#pragma once

// The segments of a straight line between successive cell boundaries.

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <vector>

namespace geometry {

// [start, end] along the line (distances from the origin) and the indices of
// the cells holding it: empty for a gap, more than one for an overlap.
struct Segment {
  double start = 0, end = 0;
  std::vector<int> cells;
};

// The line origin + t * direction (unit vector), 0 <= t <= length, cut at the
// exact surface crossings; neighbouring pieces held by the same cells are
// joined into one segment.
std::vector<Segment> traceLine(const Model& model, Vec3 origin, Vec3 direction, double length);

} // namespace geometry
