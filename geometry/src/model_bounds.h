#pragma once

// Where the geometry of a model happens: the box around every axis plane,
// ellipsoid, sphere and torus of the model (cylinders and cones reach to
// infinity along their axis and add only what their cells' other surfaces
// bound). Outside it, every cell is the same along any straight line that
// crosses no surface.

#include "geometry/model.h"

#include <vector>

namespace geometry {

Box modelBounds(const Model& model);

// The box of the ellipsoid q <= 0, when q's quadratic part is positive
// definite (false otherwise).
bool ellipsoidBox(const Quadric& q, Box& out);

// For each cell, the indices of the surfaces its region depends on,
// through "#n" complements too (ascending, no repeats).
std::vector<std::vector<int>> cellSurfaces(const Model& model);

// For each cell, the surfaces its own region names, not those of the cells
// it takes the complement of (ascending, no repeats).
std::vector<std::vector<int>> ownSurfaces(const Model& model);

} // namespace geometry
