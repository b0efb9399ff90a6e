#pragma once

// Real roots of polynomials of low degree on an interval.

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

} // namespace geometry
