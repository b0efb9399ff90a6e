/*
 * Answers where a point is and what a ray meets next, using two index tables built once in the
 * constructor: surfaces by cell and cells by surface. A tracking step asks boundary() for the
 * nearest surface of the current cell, moves to the crossing, and passes that surface to
 * cellPast() to find the next cell. cellPast() tries the likely cells first and falls back on the
 * full search of cellAt(). After construction the methods only read the tables and the model.
 */
#include "navigation.h"

#include "geometry/point_query.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace transport {

namespace {

using geometry::Vec3;

// The surfaces a cell's region names, through "#n" complements too.
void collectSurfaces(const geometry::Model& model, int cell, std::vector<int>& out,
                     std::vector<char>& seenCells) {
  // Marking the cell before going into its region keeps complements that refer back to it from
  // recursing forever, and lists a cell reached twice only once.
  if (seenCells[cell])
    return;
  seenCells[cell] = 1;
  for (const geometry::RegionNode& node : model.cells[cell].region.nodes) {
    if (node.kind == geometry::RegionNode::Kind::halfspace)
      out.push_back(node.surface);
    else if (node.kind == geometry::RegionNode::Kind::cellComplement)
      collectSurfaces(model, node.cell, out, seenCells);
  }
}

} // namespace

// Only the address of the model is kept, so the model must outlive this object.
Navigation::Navigation(const geometry::Model& model)
    : model_(&model), cellSurfaces_(model.cells.size()), surfaceCells_(model.surfaces.size()) {
  for (std::size_t c = 0; c < model.cells.size(); ++c) {
    // The marks start afresh for each cell, because two cells may both complement the same third
    // one and each needs its surfaces.
    std::vector<char> seen(model.cells.size(), 0);
    std::vector<int>& surfaces = cellSurfaces_[c];
    collectSurfaces(model, static_cast<int>(c), surfaces, seen);
    // std::unique removes only adjacent repeats, hence the sort. Without it a surface could list
    // the same cell twice.
    std::sort(surfaces.begin(), surfaces.end());
    surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
    for (int s : surfaces)
      surfaceCells_[s].push_back(static_cast<int>(c));
  }
}

// Where cells overlap, a valid hint wins; otherwise the lowest index does.
int Navigation::cellAt(Vec3 point, int hint) const {
  if (hint >= 0 && geometry::cellContains(*model_, hint, point))
    return hint;
  for (std::size_t c = 0; c < model_->cells.size(); ++c)
    if (static_cast<int>(c) != hint && geometry::cellContains(*model_, static_cast<int>(c), point))
      return static_cast<int>(c);
  return -1;
}

// The best distance so far is passed on as the upper limit, so the search narrows with each
// surface. On equal distances the surface with the lower index stays.
Navigation::Boundary Navigation::boundary(int cell, Vec3 point, Vec3 direction) const {
  Boundary nearest{std::numeric_limits<double>::infinity(), -1};
  // Kept per thread so that its memory is reused from call to call; it must be emptied before each
  // surface.
  thread_local std::vector<double> crossings;
  for (int s : cellSurfaces_[cell]) {
    crossings.clear();
    geometry::surfaceCrossings(model_->surfaces[s], point, direction, 0, nearest.distance,
                               crossings);
    for (double t : crossings)
      if (t > 0 && t < nearest.distance)
        nearest = {t, s};
  }
  return nearest;
}

// The point is taken to lie on the crossing, and the test is made kNudge further along the ray,
// clear of the surface itself.
int Navigation::cellPast(int cell, int surface, Vec3 point, Vec3 direction) const {
  const Vec3 past = point + kNudge * direction;
  // A surface named by a region need not bound it everywhere, for instance inside a union, so the
  // ray may still be in the same cell.
  if (geometry::cellContains(*model_, cell, past))
    return cell;
  for (int c : surfaceCells_[surface])
    if (c != cell && geometry::cellContains(*model_, c, past))
      return c;
  return cellAt(past, -1);
}

Vec3 Navigation::normal(int surface, Vec3 point) const {
  const geometry::Surface& s = model_->surfaces[surface];
  Vec3 gradient;
  if (s.shape == geometry::Surface::Shape::quadric) {
    gradient = s.quadric.gradient(point);
  } else {
    // Central differences without the division by 2h: the common factor disappears when the vector
    // is scaled to unit length.
    const double h = 1e-6;
    gradient = {s.value(point + Vec3{h, 0, 0}) - s.value(point - Vec3{h, 0, 0}),
                s.value(point + Vec3{0, h, 0}) - s.value(point - Vec3{0, h, 0}),
                s.value(point + Vec3{0, 0, h}) - s.value(point - Vec3{0, 0, h})};
  }
  const double length = geometry::norm(gradient);
  // A vanishing gradient, as at the apex of a cone, has no direction; the z axis stands in so that
  // callers still get a unit vector.
  return length > 0 ? gradient / length : Vec3{0, 0, 1};
}

} // namespace transport
