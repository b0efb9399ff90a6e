#include "surface_kinds.h"

namespace geometry {
namespace {

// sum_i q_i (p_i - c_i)^2 + sum_i l_i (p_i - c_i) + k, expanded.
Quadric axisQuadric(Vec3 q, Vec3 l, double k, Vec3 c) {
  Quadric s;
  s.a = q.x;
  s.b = q.y;
  s.c = q.z;
  s.g = l.x - 2 * q.x * c.x;
  s.h = l.y - 2 * q.y * c.y;
  s.j = l.z - 2 * q.z * c.z;
  s.k = q.x * c.x * c.x + q.y * c.y * c.y + q.z * c.z * c.z - dot(l, c) + k;
  return s;
}

Vec3 axisVector(int axis) {
  Vec3 v;
  component(v, axis) = 1;
  return v;
}

std::string positive(double value, const char* what) {
  return value > 0 ? std::string() : std::string(what) + " must be positive";
}

// Plane: A x + B y + C z - D = 0 (P with four entries), or the plane through
// three points (P with nine entries), the origin on its negative side.
std::string plane(const std::vector<double>& e, Surface& s) {
  Vec3 n;
  double d = 0;
  if (e.size() == 4) {
    n = {e[0], e[1], e[2]};
    d = e[3];
  } else if (e.size() == 9) {
    const Vec3 p1{e[0], e[1], e[2]}, p2{e[3], e[4], e[5]}, p3{e[6], e[7], e[8]};
    n = cross(p2 - p1, p3 - p1);
    d = dot(n, p1);
    const bool flip = d != 0 ? d < 0 : n.z != 0 ? n.z < 0 : n.y != 0 ? n.y < 0 : n.x < 0;
    if (flip) {
      n = -n;
      d = -d;
    }
  } else {
    return "a plane takes 4 entries or 9 (three points)";
  }
  if (norm(n) == 0)
    return "the plane's normal is zero";
  s.quadric.g = n.x;
  s.quadric.h = n.y;
  s.quadric.j = n.z;
  s.quadric.k = -d;
  return {};
}

// PX, PY, PZ: x - D = 0 (and likewise for y, z).
template <int Axis> std::string axisPlane(const std::vector<double>& e, Surface& s) {
  Vec3 l;
  component(l, Axis) = 1;
  s.quadric = axisQuadric({}, l, -e[0], {});
  return {};
}

// Spheres, (x - x0)^2 + (y - y0)^2 + (z - z0)^2 - R^2 = 0: SO R (centre at
// the origin), S x0 y0 z0 R, SX x0 R (centre on the x axis; SY, SZ alike).
std::string sphereAt(Vec3 centre, double r, Surface& s) {
  s.quadric = axisQuadric({1, 1, 1}, {}, -r * r, centre);
  return positive(r, "the radius");
}
std::string sphereAtOrigin(const std::vector<double>& e, Surface& s) {
  return sphereAt({}, e[0], s);
}
std::string sphere(const std::vector<double>& e, Surface& s) {
  return sphereAt({e[0], e[1], e[2]}, e[3], s);
}
template <int Axis> std::string sphereOnAxis(const std::vector<double>& e, Surface& s) {
  return sphereAt(e[0] * axisVector(Axis), e[1], s);
}

// Cylinders parallel to an axis, e.g. C/Z x0 y0 R: (x - x0)^2 + (y - y0)^2
// - R^2 = 0; CZ R has its axis on the z axis (C/X, CX, C/Y, CY alike).
std::string cylinderAt(int axis, Vec3 centre, double r, Surface& s) {
  Vec3 q{1, 1, 1};
  component(q, axis) = 0;
  s.quadric = axisQuadric(q, {}, -r * r, centre);
  return positive(r, "the radius");
}
template <int Axis> std::string cylinderParallel(const std::vector<double>& e, Surface& s) {
  Vec3 c;
  // Entries: the two other coordinates of the axis, in x, y, z order.
  int k = 0;
  for (int i = 0; i < 3; ++i)
    if (i != Axis)
      component(c, i) = e[k++];
  return cylinderAt(Axis, c, e[2], s);
}
template <int Axis> std::string cylinderOnAxis(const std::vector<double>& e, Surface& s) {
  return cylinderAt(Axis, {}, e[0], s);
}

// Cones about an axis parallel to x through (x0, y0, z0) (K/X x0 y0 z0 t^2
// [+-1]): (y - y0)^2 + (z - z0)^2 - t^2 (x - x0)^2 = 0; a last entry of +1
// or -1 keeps only the nappe on that side of the apex. KX x0 t^2 [+-1] has
// its axis on the x axis (K/Y, K/Z, KY, KZ alike).
std::string coneAt(int axis, Vec3 apex, double t2, const double* sheet, Surface& s) {
  Vec3 q{1, 1, 1};
  component(q, axis) = -t2;
  s.quadric = axisQuadric(q, {}, 0, apex);
  if (sheet) {
    if (*sheet != 1 && *sheet != -1)
      return "the nappe entry must be 1 or -1";
    s.sheet = ConeSheet{apex, *sheet * axisVector(axis)};
  }
  return positive(t2, "t^2");
}
template <int Axis> std::string coneParallel(const std::vector<double>& e, Surface& s) {
  return coneAt(Axis, {e[0], e[1], e[2]}, e[3], e.size() == 5 ? &e[4] : nullptr, s);
}
template <int Axis> std::string coneOnAxis(const std::vector<double>& e, Surface& s) {
  return coneAt(Axis, e[0] * axisVector(Axis), e[1], e.size() == 3 ? &e[2] : nullptr, s);
}

// SQ A B C D E F G x0 y0 z0: A X^2 + B Y^2 + C Z^2 + 2D X + 2E Y + 2F Z + G =
// 0 with X = x - x0, Y = y - y0, Z = z - z0 (the linear terms carry a 2).
std::string specialQuadric(const std::vector<double>& e, Surface& s) {
  s.quadric =
      axisQuadric({e[0], e[1], e[2]}, {2 * e[3], 2 * e[4], 2 * e[5]}, e[6], {e[7], e[8], e[9]});
  return {};
}

// GQ A B C D E F G H J K: A x^2 + B y^2 + C z^2 + D xy + E yz + F zx + G x +
// H y + J z + K = 0 (no factor 2 anywhere).
std::string generalQuadric(const std::vector<double>& e, Surface& s) {
  s.quadric = {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9]};
  return {};
}

// Tori with the axis parallel to x (TX x0 y0 z0 A B C):
// (x - x0)^2 / B^2 + (sqrt((y - y0)^2 + (z - z0)^2) - A)^2 / C^2 - 1 = 0;
// inside the tube is the negative side (TY, TZ alike).
template <int Axis> std::string torus(const std::vector<double>& e, Surface& s) {
  s.shape = Surface::Shape::torus;
  s.torus = Torus{{e[0], e[1], e[2]}, axisVector(Axis), e[3], e[4], e[5]};
  if (e[3] < 0)
    return "the major radius A must not be negative";
  std::string problem = positive(e[4], "B");
  if (problem.empty())
    problem = positive(e[5], "C");
  // A tube wider than its distance from the axis crosses the axis: the
  // surface cuts through itself and its two sides are no longer the inside
  // and the outside of the tube (a degenerate torus).
  if (problem.empty() && e[5] > e[3])
    problem = "the minor radius C is larger than the major radius A (a degenerate torus, its "
              "tube crossing the axis)";
  return problem;
}

constexpr SurfaceKind kKinds[] = {
    {"p", 4, 9, plane},
    {"px", 1, 1, axisPlane<0>},
    {"py", 1, 1, axisPlane<1>},
    {"pz", 1, 1, axisPlane<2>},
    {"so", 1, 1, sphereAtOrigin},
    {"s", 4, 4, sphere},
    {"sx", 2, 2, sphereOnAxis<0>},
    {"sy", 2, 2, sphereOnAxis<1>},
    {"sz", 2, 2, sphereOnAxis<2>},
    {"c/x", 3, 3, cylinderParallel<0>},
    {"c/y", 3, 3, cylinderParallel<1>},
    {"c/z", 3, 3, cylinderParallel<2>},
    {"cx", 1, 1, cylinderOnAxis<0>},
    {"cy", 1, 1, cylinderOnAxis<1>},
    {"cz", 1, 1, cylinderOnAxis<2>},
    {"k/x", 4, 5, coneParallel<0>},
    {"k/y", 4, 5, coneParallel<1>},
    {"k/z", 4, 5, coneParallel<2>},
    {"kx", 2, 3, coneOnAxis<0>},
    {"ky", 2, 3, coneOnAxis<1>},
    {"kz", 2, 3, coneOnAxis<2>},
    {"sq", 10, 10, specialQuadric},
    {"gq", 10, 10, generalQuadric},
    {"tx", 6, 6, torus<0>},
    {"ty", 6, 6, torus<1>},
    {"tz", 6, 6, torus<2>},
};

constexpr const char* kMacrobodies[] = {"box", "rpp", "sph", "rcc", "rhp", "hex",
                                        "rec", "trc", "ell", "wed", "arb"};

} // namespace

const SurfaceKind* findSurfaceKind(std::string_view mnemonic) {
  for (const SurfaceKind& kind : kKinds)
    if (mnemonic == kind.mnemonic)
      return &kind;
  return nullptr;
}

bool isMacrobody(std::string_view mnemonic) {
  for (const char* name : kMacrobodies)
    if (mnemonic == name)
      return true;
  return false;
}

} // namespace geometry
