#pragma once

// Real roots of polynomials of low degree on an interval.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace geometry {

// p(t) = c[0] + c[1] t + ... + c[degree] t^degree, degree <= 4. Appends the
// roots in [lo, hi] at which p changes sign, ascending. Each monotone piece
// between the roots of the derivative is searched by safeguarded Newton
// steps inside its bracket, so no root is lost to a bad closed form.
void realRoots(const double* c, int degree, double lo, double hi, std::vector<double>& roots);

// The same into `roots` (room for kMaxRoots), without allocating; returns
// how many there are.
constexpr int kMaxRoots = 4;
int realRoots(const double* c, int degree, double lo, double hi, double* roots);

// realRoots of degree 2 (or less), inline for the quadric surfaces.
inline int quadraticRoots(const double* c, double lo, double hi, double* roots) {
  // Drop leading coefficients that are zero compared with the rest.
  const double scale = std::max({std::abs(c[0]), std::abs(c[1]), std::abs(c[2])});
  const double small = 1e-14 * scale;
  if (lo > hi)
    return 0;
  if (std::abs(c[2]) <= small) {
    if (std::abs(c[1]) <= small)
      return 0;
    const double t = -c[0] / c[1];
    if (!(t >= lo && t <= hi))
      return 0;
    roots[0] = t;
    return 1;
  }
  const double disc = c[1] * c[1] - 4 * c[2] * c[0];
  if (disc <= 0)
    return 0;
  const double q = -0.5 * (c[1] + std::copysign(std::sqrt(disc), c[1]));
  double t1 = q / c[2], t2 = q != 0 ? c[0] / q : t1;
  if (t1 > t2)
    std::swap(t1, t2);
  int count = 0;
  if (t1 >= lo && t1 <= hi)
    roots[count++] = t1;
  if (t2 >= lo && t2 <= hi)
    roots[count++] = t2;
  return count;
}

} // namespace geometry
