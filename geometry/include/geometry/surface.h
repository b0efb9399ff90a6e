#pragma once

// The surfaces of a deck, reduced to two shapes in the deck's main frame
// (any coordinate transformation already applied):
//
// - Quadric: every surface of second degree (planes, spheres, cylinders,
//   cones, SQ and GQ). f(x,y,z) = A x^2 + B y^2 + C z^2 + D xy + E yz + F zx
//   + G x + H y + J z + K, the form of MCNP's GQ card.
// - Torus: an elliptical torus about an axis through `centre`,
//   f = u^2/B^2 + (rho - A)^2/C^2 - 1, u the coordinate along the axis and
//   rho the distance from it (MCNP's TX, TY, TZ with their A, B, C).
//
// Sense: a point with f < 0 lies on the negative side ("-n" on a cell card),
// f >= 0 on the positive side.

#include "geometry/vec3.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace geometry {

struct Quadric {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0, j = 0, k = 0;

  double value(Vec3 p) const {
    return p.x * (a * p.x + d * p.y + f * p.z + g) + p.y * (b * p.y + e * p.z + h) +
           p.z * (c * p.z + j) + k;
  }
  Vec3 gradient(Vec3 p) const {
    return {2 * a * p.x + d * p.y + f * p.z + g, 2 * b * p.y + d * p.x + e * p.z + h,
            2 * c * p.z + e * p.y + f * p.x + j};
  }
};

// One nappe of a cone (MCNP's +1/-1 entry): only points with
// dot(p - apex, axis) >= 0 can lie inside; the rest are on the positive side.
struct ConeSheet {
  Vec3 apex, axis;
};

struct Torus {
  Vec3 centre, axis; // axis: unit vector
  double a = 0, b = 0, c = 0;

  double value(Vec3 p) const {
    const Vec3 r = p - centre;
    const double u = dot(r, axis);
    const double rho = std::sqrt(std::max(0.0, dot(r, r) - u * u));
    return u * u / (b * b) + (rho - a) * (rho - a) / (c * c) - 1;
  }
};

// A surface card as read and the shape it defines.
struct Surface {
  int number = 0;
  int transformation = 0; // TR number, 0 for none
  std::string mnemonic;   // lower case, as on the card
  std::vector<double> coefficients;
  std::string comment; // the "$" comment without the "$", trimmed
  int line = 0;

  enum class Shape { quadric, torus } shape = Shape::quadric;
  Quadric quadric;
  std::optional<ConeSheet> sheet;
  Torus torus;

  double value(Vec3 p) const {
    if (shape == Shape::torus)
      return torus.value(p);
    if (sheet && dot(p - sheet->apex, sheet->axis) < 0)
      return std::abs(quadric.value(p)) + 1;
    return quadric.value(p);
  }
  bool positive(Vec3 p) const { return value(p) >= 0; }
};

// The parameters t in (tMin, tMax) where the line origin + t * direction
// crosses the surface, appended to `out` (unsorted). Tangent touches that do
// not change the sign may be left out.
void surfaceCrossings(const Surface& surface, Vec3 origin, Vec3 direction, double tMin, double tMax,
                      std::vector<double>& out);

// A crossing of a line with a surface: its parameter t and whether the
// surface function rises there (the line passes from the negative to the
// positive side).
struct SurfaceRoot {
  double t;
  bool rising;
};
constexpr int kMaxSurfaceRoots = 4;

// The crossings of origin + t * direction with tMin < t < tMax (tMin <= t
// <= tMax for the quadrics), ascending, into `out` (room for
// kMaxSurfaceRoots), without allocating; returns how many. With
// `onSurface`, the origin lies on the surface and the root at the origin
// itself is left out.
int surfaceRoots(const Surface& surface, Vec3 origin, Vec3 direction, double tMin, double tMax,
                 bool onSurface, SurfaceRoot* out);

// The gradient of the surface function at a point (its normal on the
// surface, pointing to the positive side; not normalised).
Vec3 surfaceGradient(const Surface& surface, Vec3 point);

// The sign of the surface over a whole box: -1 all negative, +1 all positive,
// 0 when the surface may pass through the box (a safe, not tight, answer).
int signOverBox(const Surface& surface, const Box& box);

} // namespace geometry
