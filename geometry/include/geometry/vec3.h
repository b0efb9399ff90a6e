#pragma once

// A point or direction in the deck's frame (cm).

#include <cmath>

namespace geometry {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
  return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(double s, Vec3 a) {
  return {s * a.x, s * a.y, s * a.z};
}
inline Vec3 operator*(Vec3 a, double s) {
  return s * a;
}
inline Vec3 operator/(Vec3 a, double s) {
  return {a.x / s, a.y / s, a.z / s};
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
  return a = a + b;
}
inline Vec3& operator-=(Vec3& a, Vec3 b) {
  return a = a - b;
}
inline bool operator==(Vec3 a, Vec3 b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(Vec3 a, Vec3 b) {
  return !(a == b);
}

inline double dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(Vec3 a) {
  return std::sqrt(dot(a, a));
}
inline Vec3 unit(Vec3 a) {
  return a / norm(a);
}

// Component i (0 x, 1 y, 2 z).
inline double component(const Vec3& a, int i) {
  return i == 0 ? a.x : i == 1 ? a.y : a.z;
}
inline double& component(Vec3& a, int i) {
  return i == 0 ? a.x : i == 1 ? a.y : a.z;
}

// An axis-parallel box, lo <= hi in every component.
struct Box {
  Vec3 lo, hi;

  Vec3 centre() const { return 0.5 * (lo + hi); }
  Vec3 halfSize() const { return 0.5 * (hi - lo); }
  double volume() const { return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z); }
  bool contains(Vec3 p) const {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // One of the eight boxes the centre cuts this one into: bit 0 of `which`
  // takes the upper half in x, bit 1 in y, bit 2 in z.
  Box octant(int which) const {
    const Vec3 mid = centre();
    Box part = *this;
    (which & 1 ? part.lo.x : part.hi.x) = mid.x;
    (which & 2 ? part.lo.y : part.hi.y) = mid.y;
    (which & 4 ? part.lo.z : part.hi.z) = mid.z;
    return part;
  }
};

} // namespace geometry
