#pragma once

namespace deck {

// The box of air around the phantom; particles leaving it are killed. Its
// six bounds are the planes 2, 7, 8, 9, 10 and 15 of every deck (cm).
struct WorldBox {
  float xmin, xmax, ymin, ymax, zmin, zmax;
};

// The box for a source of radius r: the path editor's reach of +-450 cm on
// every axis, padded outward by r + 1 so that the whole source sphere stays
// inside. Computed in single precision, 450 + r first, then + 1.
WorldBox worldBoxFor(float sourceRadius);

} // namespace deck
