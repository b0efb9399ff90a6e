/*
 * Finds the roots of a polynomial on an interval by recursion on the degree: the derivative's
 * roots cut the interval into pieces, and a piece whose ends differ in sign holds one root. The
 * recursion ends at degree 2, in quadraticRoots. The overload with an array does the work; the one
 * with a vector appends its result.
 */
#include "polynomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry {
namespace {

double evaluate(const double* c, int degree, double t) {
  double v = c[degree];
  for (int i = degree - 1; i >= 0; --i)
    v = v * t + c[i];
  return v;
}

double derivativeAt(const double* c, int degree, double t) {
  double v = degree * c[degree];
  for (int i = degree - 1; i >= 1; --i)
    v = v * t + i * c[i];
  return v;
}

// The root of a monotone p in [a, b] with p(a), p(b) of opposite signs.
double bracketedRoot(const double* c, int degree, double a, double b, double fa) {
  double t = 0.5 * (a + b);
  for (int iteration = 0; iteration < 200; ++iteration) {
    const double f = evaluate(c, degree, t);
    if (f == 0)
      return t;
    // fa is never updated, but its sign stays right: a only moves to points where p has that same
    // sign.
    if ((f < 0) == (fa < 0))
      a = t;
    else
      b = t;
    const double slope = derivativeAt(c, degree, t);
    double next = slope != 0 ? t - f / slope : 0.5 * (a + b);
    // Written as a negation so that a NaN step also falls back to the midpoint.
    if (!(next > a && next < b))
      next = 0.5 * (a + b);
    if (next == t || b - a <= 4 * std::numeric_limits<double>::epsilon() * std::abs(t))
      return next;
    t = next;
  }
  return t;
}

} // namespace

int realRoots(const double* c, int degree, double lo, double hi, double* roots) {
  if (degree <= 2) {
    const double padded[3] = {c[0], degree >= 1 ? c[1] : 0, degree == 2 ? c[2] : 0};
    return quadraticRoots(padded, lo, hi, roots);
  }
  // Drop leading coefficients that are zero compared with the rest.
  double scale = 0;
  for (int i = 0; i <= degree; ++i)
    scale = std::max(scale, std::abs(c[i]));
  // Stops at 2 because quadraticRoots drops small leading coefficients itself.
  while (degree > 2 && std::abs(c[degree]) <= 1e-14 * scale)
    --degree;
  if (degree <= 2) {
    const double padded[3] = {c[0], c[1], c[2]};
    return quadraticRoots(padded, lo, hi, roots);
  }
  if (lo > hi)
    return 0;
  double d[4] = {};
  for (int i = 1; i <= degree; ++i)
    d[i - 1] = i * c[i];
  // The ends and the derivative's roots between them cut [lo, hi] into
  // pieces on which p is monotone.
  double points[kMaxRoots + 2];
  points[0] = lo;
  const int inner = realRoots(d, degree - 1, lo, hi, points + 1);
  points[inner + 1] = hi;
  int count = 0;
  double a = points[0], fa = evaluate(c, degree, a);
  for (int i = 1; i <= inner + 1; ++i) {
    const double b = points[i], fb = evaluate(c, degree, b);
    // A value of exactly 0 at a cut gives neither neighbouring piece opposite signs, so a root
    // where p only touches zero is not reported.
    if (b > a && ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)))
      roots[count++] = bracketedRoot(c, degree, a, b, fa);
    a = b;
    fa = fb;
  }
  return count;
}

void realRoots(const double* c, int degree, double lo, double hi, std::vector<double>& roots) {
  double found[kMaxRoots];
  const int count = realRoots(c, degree, lo, hi, found);
  roots.insert(roots.end(), found, found + count);
}

} // namespace geometry
