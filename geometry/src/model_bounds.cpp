#include "model_bounds.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

void include(Box& box, bool& any, Vec3 p) {
  if (!any) {
    box = {p, p};
    any = true;
    return;
  }
  box.lo = {std::min(box.lo.x, p.x), std::min(box.lo.y, p.y), std::min(box.lo.z, p.z)};
  box.hi = {std::max(box.hi.x, p.x), std::max(box.hi.y, p.y), std::max(box.hi.z, p.z)};
}

} // namespace

// The box of the ellipsoid q <= 0 when q's quadratic part is positive
// definite: centre -M^-1 g / 2, half extent sqrt(-q(centre) (M^-1)_ii).
bool ellipsoidBox(const Quadric& q, Box& out) {
  const double m[3][3] = {
      {q.a, q.d / 2, q.f / 2}, {q.d / 2, q.b, q.e / 2}, {q.f / 2, q.e / 2, q.c}};
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  const double minor = m[0][0] * m[1][1] - m[0][1] * m[1][0];
  // Positive definite, and not a cylinder that rounding in a transformation
  // made into an ellipsoid of enormous size.
  const double largest = std::max({m[0][0], m[1][1], m[2][2]});
  if (!(m[0][0] > 0 && minor > 0 && det > 1e-6 * largest * largest * largest))
    return false;
  double inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      inv[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  const Vec3 g{q.g, q.h, q.j};
  const Vec3 c = -0.5 * Vec3{inv[0][0] * g.x + inv[0][1] * g.y + inv[0][2] * g.z,
                             inv[1][0] * g.x + inv[1][1] * g.y + inv[1][2] * g.z,
                             inv[2][0] * g.x + inv[2][1] * g.y + inv[2][2] * g.z};
  const double r = -q.value(c);
  if (r <= 0)
    return false;
  const Vec3 h{std::sqrt(r * inv[0][0]), std::sqrt(r * inv[1][1]), std::sqrt(r * inv[2][2])};
  out = {c - h, c + h};
  return true;
}

Box modelBounds(const Model& model) {
  Box box{{-1, -1, -1}, {1, 1, 1}};
  bool any = false;
  // The origins of the primed frames: transformed cylinders and planes lie
  // about them.
  for (const Transformation& tr : model.transformations)
    include(box, any, tr.origin);
  for (const Surface& s : model.surfaces) {
    if (s.shape == Surface::Shape::torus) {
      const double r = s.torus.a + s.torus.b + s.torus.c;
      include(box, any, s.torus.centre - Vec3{r, r, r});
      include(box, any, s.torus.centre + Vec3{r, r, r});
      continue;
    }
    if (s.sheet)
      include(box, any, s.sheet->apex);
    const Quadric& q = s.quadric;
    const bool linear = q.a == 0 && q.b == 0 && q.c == 0 && q.d == 0 && q.e == 0 && q.f == 0;
    if (linear) {
      const Vec3 n{q.g, q.h, q.j};
      if (norm(n) > 0 && std::abs(q.k) / norm(n) < 1e6)
        include(box, any, (-q.k / dot(n, n)) * n); // the plane's point nearest the origin
      for (int axis = 0; axis < 3; ++axis) {
        if (component(n, axis) != 0 && std::abs(component(n, axis)) == norm(n)) { // an axis plane
          Vec3 p;
          component(p, axis) = -q.k / component(n, axis);
          include(box, any, p);
        }
      }
      continue;
    }
    Box e;
    if (ellipsoidBox(q, e)) {
      include(box, any, e.lo);
      include(box, any, e.hi);
    }
  }
  // A margin, so that nothing of interest lies on the bounds (and so that
  // cylinders and cones cut by planes of one direction fit in).
  const Vec3 size = box.hi - box.lo;
  const double pad = 0.5 * std::max({size.x, size.y, size.z}) + 1;
  return {box.lo - Vec3{pad, pad, pad}, box.hi + Vec3{pad, pad, pad}};
}

std::vector<std::vector<int>> ownSurfaces(const Model& model) {
  std::vector<std::vector<int>> result;
  for (const Cell& cell : model.cells) {
    std::vector<int> surfaces;
    for (const RegionNode& node : cell.region.nodes)
      if (node.kind == RegionNode::Kind::halfspace && node.surface >= 0)
        surfaces.push_back(node.surface);
    std::sort(surfaces.begin(), surfaces.end());
    surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
    result.push_back(std::move(surfaces));
  }
  return result;
}

std::vector<std::vector<int>> cellSurfaces(const Model& model) {
  const std::size_t n = model.cells.size();
  std::vector<std::vector<int>> result(n);
  std::vector<char> state(n, 0); // 0 new, 1 started, 2 done
  // Each cell after the cells it takes the complement of, by an explicit
  // stack ("#n" chains can be as long as the deck).
  std::vector<int> stack;
  for (std::size_t start = 0; start < n; ++start) {
    stack.push_back(static_cast<int>(start));
    while (!stack.empty()) {
      const int c = stack.back();
      if (state[c] == 2) {
        stack.pop_back();
        continue;
      }
      const std::vector<RegionNode>& nodes = model.cells[c].region.nodes;
      if (state[c] == 0) {
        state[c] = 1;
        for (const RegionNode& node : nodes)
          if (node.kind == RegionNode::Kind::cellComplement && node.cell >= 0 &&
              state[node.cell] == 0)
            stack.push_back(node.cell);
        continue;
      }
      std::vector<int> surfaces;
      for (const RegionNode& node : nodes) {
        if (node.kind == RegionNode::Kind::halfspace && node.surface >= 0)
          surfaces.push_back(node.surface);
        if (node.kind == RegionNode::Kind::cellComplement && node.cell >= 0)
          surfaces.insert(surfaces.end(), result[node.cell].begin(), result[node.cell].end());
      }
      std::sort(surfaces.begin(), surfaces.end());
      surfaces.erase(std::unique(surfaces.begin(), surfaces.end()), surfaces.end());
      result[c] = std::move(surfaces);
      state[c] = 2;
      stack.pop_back();
    }
  }
  return result;
}

} // namespace geometry
