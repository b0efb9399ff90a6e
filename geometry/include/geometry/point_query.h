#pragma once

// Which cells hold a point: none is a gap, two or more an overlap.

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <vector>

namespace geometry {

// Indices (into Model::cells, ascending) of the cells holding the point.
std::vector<int> cellsAt(const Model& model, Vec3 point);

// The same for many points: result[i] for points[i].
std::vector<std::vector<int>> cellsAt(const Model& model, const std::vector<Vec3>& points);

// Many points without a list per point: the cells of point i are
// cells[start[i]] .. cells[start[i + 1] - 1].
struct PointCells {
  std::vector<int> start; // one more than there are points
  std::vector<int> cells;
};
PointCells classifyPoints(const Model& model, const std::vector<Vec3>& points);
// The same into `out`, whose memory is used again: for a caller that
// classifies batch after batch (and thread by thread) without allocating.
void classifyPoints(const Model& model, const std::vector<Vec3>& points, PointCells& out);

// True when the cell (by index) holds the point, from its region alone.
bool cellContains(const Model& model, int cell, Vec3 point);

// Writes the model's point locator into a cache file of its cacheDirectory
// when it was built by this process (not read from there), for the next
// program to read. Programs call it once their work is done, so that a
// refused run leaves no new file; a directory that cannot be written keeps
// nothing.
void keepLocator(const Model& model);

} // namespace geometry
