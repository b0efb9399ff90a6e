#include "geometry/surface.h"

#include "polynomial.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

// The line's polynomial c0 + c1 t + c2 t^2 = f(o + t d); a root is rising
// where the derivative there is positive. An origin on the surface has c0 =
// 0 exactly, so that its root is t = 0 exactly and is left out.
int quadricRoots(const Surface& s, Vec3 o, Vec3 d, double tMin, double tMax, bool onSurface,
                 SurfaceRoot* out) {
  const Quadric& q = s.quadric;
  const double c[3] = {onSurface ? 0.0 : q.value(o), dot(q.gradient(o), d),
                       q.a * d.x * d.x + q.b * d.y * d.y + q.c * d.z * d.z + q.d * d.x * d.y +
                           q.e * d.y * d.z + q.f * d.z * d.x};
  double t[kMaxRoots];
  const int found = quadraticRoots(c, tMin, tMax, t);
  int count = 0;
  bool skippedOrigin = false;
  for (int i = 0; i < found; ++i) {
    if (onSurface && t[i] == 0 && !skippedOrigin) {
      skippedOrigin = true;
      continue;
    }
    // Crossings of the other nappe are no crossings of this surface.
    if (s.sheet && dot(o + t[i] * d - s.sheet->apex, s.sheet->axis) < 0)
      continue;
    out[count++] = {t[i], c[1] + 2 * c[2] * t[i] > 0};
  }
  return count;
}

// (rho^2 + k u^2 + A^2 - C^2)^2 - 4 A^2 rho^2 = 0 with k = C^2/B^2, along the
// line written about its point nearest the centre (small, well-scaled
// coefficients); roots with rho^2 + k u^2 + A^2 - C^2 < 0 belong to the
// mirror factor and are dropped. On the kept factor the quartic has the
// sign of the torus function, so its derivative tells a rising root. For an
// origin on the surface the root nearest t = 0 is left out when it lies
// within rounding of it.
int torusRoots(const Torus& torus, Vec3 o, Vec3 d, double tMin, double tMax, bool onSurface,
               SurfaceRoot* out) {
  const double A = torus.a, B = torus.b, C = torus.c;
  const double k = C * C / (B * B);
  const double tc = -dot(o - torus.centre, d);
  const Vec3 r = o + tc * d - torus.centre;
  const double bound2 = (A + C) * (A + C) + B * B;
  const double miss2 = dot(r, r);
  if (miss2 >= bound2)
    return 0;
  const double half = std::sqrt(bound2 - miss2);
  const double lo = std::max(tMin - tc, -half), hi = std::min(tMax - tc, half);
  if (lo > hi)
    return 0;
  const double u0 = dot(r, torus.axis), du = dot(d, torus.axis);
  // The tube lies within |u| <= B: a line that stays outside that slab over
  // the range misses it.
  const double uLo = u0 + std::min(lo * du, hi * du), uHi = u0 + std::max(lo * du, hi * du);
  if (uLo > B || uHi < -B)
    return 0;
  const double r2 = dot(r, r) - u0 * u0, rd = dot(r, d) - u0 * du, dd = 1 - du * du;
  const double p0 = r2 + k * u0 * u0 + A * A - C * C, p1 = 2 * rd + 2 * k * u0 * du,
               p2 = dd + k * du * du;
  const double a2 = 4 * A * A;
  const double q[5] = {p0 * p0 - a2 * r2, 2 * p0 * p1 - 2 * a2 * rd,
                       p1 * p1 + 2 * p0 * p2 - a2 * dd, 2 * p1 * p2, p2 * p2};
  double roots[kMaxRoots];
  const int found = realRoots(q, 4, lo, hi, roots);
  int skip = -1;
  if (onSurface) {
    const double tolerance = 1e-9 * (std::abs(tc) + A + B + C);
    for (int i = 0; i < found; ++i)
      if (std::abs(roots[i] + tc) <= tolerance &&
          (skip < 0 || std::abs(roots[i] + tc) < std::abs(roots[skip] + tc)))
        skip = i;
  }
  int count = 0;
  for (int i = 0; i < found; ++i) {
    const double s = roots[i];
    if (i == skip || p0 + s * (p1 + s * p2) < 0 || !(s + tc > tMin && s + tc < tMax))
      continue;
    const double slope = q[1] + s * (2 * q[2] + s * (3 * q[3] + s * 4 * q[4]));
    out[count++] = {s + tc, slope > 0};
  }
  return count;
}

struct Interval {
  double lo, hi;
};
Interval operator+(Interval a, Interval b) {
  return {a.lo + b.lo, a.hi + b.hi};
}
Interval scaled(double s, Interval a) {
  // A negative factor swaps the ends, keeping lo <= hi.
  return s >= 0 ? Interval{s * a.lo, s * a.hi} : Interval{s * a.hi, s * a.lo};
}
Interval product(Interval a, Interval b) {
  const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
  return {std::min(std::min(p[0], p[1]), std::min(p[2], p[3])),
          std::max(std::max(p[0], p[1]), std::max(p[2], p[3]))};
}
// Tighter than product(a, a), which treats its factors as independent: [-1, 2] gives [0, 4] here
// but [-2, 4] there.
Interval square(Interval a) {
  const double l = a.lo * a.lo, h = a.hi * a.hi;
  if (a.lo <= 0 && a.hi >= 0)
    return {0, std::max(l, h)};
  return {std::min(l, h), std::max(l, h)};
}

// The quadric's range over the box term by term (tight far from the
// surface's centre, where the form about the box centre is loose).
Interval termwiseRange(const Quadric& q, Vec3 c, Vec3 h) {
  const Interval x{c.x - h.x, c.x + h.x}, y{c.y - h.y, c.y + h.y}, z{c.z - h.z, c.z + h.z};
  return scaled(q.a, square(x)) + scaled(q.b, square(y)) + scaled(q.c, square(z)) +
         scaled(q.d, product(x, y)) + scaled(q.e, product(y, z)) + scaled(q.f, product(z, x)) +
         scaled(q.g, x) + scaled(q.h, y) + scaled(q.j, z) + Interval{q.k, q.k};
}

// Bounds the quadric twice, by its expansion about the box centre and term by term, and keeps the
// tighter end of each. For a unit sphere and a box centred at x = 3 with half-size 0.5, the lower
// bounds are 5 and 5.25, so 5.25 decides and the sign is 1.
int quadricSign(const Quadric& q, Vec3 c, Vec3 h, double& lowOut, double& highOut) {
  const double fc = q.value(c);
  const Vec3 g = q.gradient(c);
  const double slope = std::abs(g.x) * h.x + std::abs(g.y) * h.y + std::abs(g.z) * h.z;
  const double xx = q.a * h.x * h.x, yy = q.b * h.y * h.y, zz = q.c * h.z * h.z;
  const double cross =
      std::abs(q.d) * h.x * h.y + std::abs(q.e) * h.y * h.z + std::abs(q.f) * h.z * h.x;
  const double quadLow = std::min(0.0, xx) + std::min(0.0, yy) + std::min(0.0, zz) - cross;
  const double quadHigh = std::max(0.0, xx) + std::max(0.0, yy) + std::max(0.0, zz) + cross;
  // Widens the range against rounding, in proportion to the size of the terms, so that a near-zero
  // bound yields 0 rather than a false sign.
  const double margin = 1e-9 * (std::abs(fc) + slope + quadHigh - quadLow);
  const Interval terms = termwiseRange(q, c, h);
  const double termMargin = 1e-9 * (std::abs(terms.lo) + std::abs(terms.hi));
  lowOut = std::max(fc - slope + quadLow - margin, terms.lo - termMargin);
  highOut = std::min(fc + slope + quadHigh + margin, terms.hi + termMargin);
  return lowOut > 0 ? 1 : highOut < 0 ? -1 : 0;
}

// Bounds the axial distance u and the radial distance rho separately, then combines their
// extremes. The range of rho uses the box's half diagonal, which is generous but covers every
// point. With A = 5, B = C = 1, a cube of half-size 1 at the centre has rho up to 1.73, so low is
// about 9.7 and the hole counts as positive.
int torusSign(const Torus& t, Vec3 c, Vec3 h) {
  const Vec3 r = c - t.centre;
  const double uc = dot(r, t.axis);
  const double hu = std::abs(t.axis.x) * h.x + std::abs(t.axis.y) * h.y + std::abs(t.axis.z) * h.z;
  const double rhoC = std::sqrt(std::max(0.0, dot(r, r) - uc * uc));
  const double reach = norm(h);
  const double uLo = uc - hu, uHi = uc + hu;
  const double rhoLo = std::max(0.0, rhoC - reach), rhoHi = rhoC + reach;
  const double u2Min = uLo <= 0 && uHi >= 0 ? 0 : std::min(uLo * uLo, uHi * uHi);
  const double u2Max = std::max(uLo * uLo, uHi * uHi);
  const double wLo = rhoLo - t.a, wHi = rhoHi - t.a;
  const double w2Min = wLo <= 0 && wHi >= 0 ? 0 : std::min(wLo * wLo, wHi * wHi);
  const double w2Max = std::max(wLo * wLo, wHi * wHi);
  const double low = u2Min / (t.b * t.b) + w2Min / (t.c * t.c) - 1;
  const double high = u2Max / (t.b * t.b) + w2Max / (t.c * t.c) - 1;
  return low > 1e-12 ? 1 : high < -1e-12 ? -1 : 0;
}

} // namespace

int surfaceRoots(const Surface& surface, Vec3 origin, Vec3 direction, double tMin, double tMax,
                 bool onSurface, SurfaceRoot* out) {
  if (surface.shape == Surface::Shape::torus)
    return torusRoots(surface.torus, origin, direction, tMin, tMax, onSurface, out);
  return quadricRoots(surface, origin, direction, tMin, tMax, onSurface, out);
}

void surfaceCrossings(const Surface& surface, Vec3 origin, Vec3 direction, double tMin, double tMax,
                      std::vector<double>& out) {
  SurfaceRoot roots[kMaxSurfaceRoots];
  const int count = surfaceRoots(surface, origin, direction, tMin, tMax, false, roots);
  for (int i = 0; i < count; ++i)
    out.push_back(roots[i].t);
}

Vec3 surfaceGradient(const Surface& surface, Vec3 p) {
  if (surface.shape == Surface::Shape::quadric)
    return surface.quadric.gradient(p);
  // f = u^2/B^2 + (rho - A)^2/C^2 - 1: along the axis 2u/B^2, away from it
  // 2 (rho - A)/C^2 (none on the axis itself).
  const Torus& t = surface.torus;
  const Vec3 r = p - t.centre;
  const double u = dot(r, t.axis);
  const Vec3 radial = r - u * t.axis;
  const double rho = norm(radial);
  Vec3 g = (2 * u / (t.b * t.b)) * t.axis;
  if (rho > 0)
    g += (2 * (rho - t.a) / (t.c * t.c * rho)) * radial;
  return g;
}

int signOverBox(const Surface& surface, const Box& box) {
  const Vec3 c = box.centre(), h = box.halfSize();
  if (surface.shape == Surface::Shape::torus)
    return torusSign(surface.torus, c, h);
  double low, high;
  const int sign = quadricSign(surface.quadric, c, h, low, high);
  if (!surface.sheet || sign == 1)
    return sign;
  // Points behind the apex are on the positive side whatever the quadric.
  const ConeSheet& sheet = *surface.sheet;
  const double side = dot(c - sheet.apex, sheet.axis);
  const double spread =
      std::abs(sheet.axis.x) * h.x + std::abs(sheet.axis.y) * h.y + std::abs(sheet.axis.z) * h.z;
  if (side + spread < 0)
    return 1;
  // Negative needs both: the whole box inside the double cone and none of it behind the apex. A
  // box reaching across the apex plane is left undecided.
  return sign == -1 && side - spread >= 0 ? -1 : 0;
}

} // namespace geometry
