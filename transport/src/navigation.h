#pragma once

// Moving through the cells of a model: the cell holding a point, the
// distance along a ray to the next surface of the cell, and the cell found
// just past it. Each cell's surfaces and each surface's cells are listed
// once, so a step tests only the surfaces that can bound the cell.

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <vector>

namespace transport {

class Navigation {
public:
  explicit Navigation(const geometry::Model& model);

  // The cell (index) holding the point, -1 for none; `hint` is tried first.
  int cellAt(geometry::Vec3 point, int hint = -1) const;

  // The nearest crossing along the ray of a surface of the cell: its
  // distance (infinite when there is none) and the surface (index).
  struct Boundary {
    double distance;
    int surface;
  };
  Boundary boundary(int cell, geometry::Vec3 point, geometry::Vec3 direction) const;

  // The cell holding the point just past a crossing of `surface` (from
  // `cell`), -1 for none (a lost particle).
  int cellPast(int cell, int surface, geometry::Vec3 point, geometry::Vec3 direction) const;

  // The unit normal of the surface at the point (towards its positive side).
  geometry::Vec3 normal(int surface, geometry::Vec3 point) const;

  // How far past a crossing the next cell is looked for (cm).
  static constexpr double kNudge = 1e-7;

private:
  const geometry::Model* model_;
  std::vector<std::vector<int>> cellSurfaces_, surfaceCells_;
};

} // namespace transport
