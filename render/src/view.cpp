#include "render/view.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

// Front: seen from in front of the phantom, so its left side (x > 0) is on
// the viewer's right. Side: seen from the phantom's left, its front (y < 0)
// on the viewer's left. Top: seen from above with the front at the bottom,
// its left side on the viewer's right.
const std::array<ViewAxes, 3> kViews{{
    {ViewKind::front,
     "front",
     "y",
     "x",
     "z",
     {1, 0, 0},
     {0, 0, 1},
     {0, 1, 0},
     "phantom's right",
     "phantom's left",
     "head",
     "feet",
     "seen from the front"},
    {ViewKind::side,
     "side",
     "x",
     "y",
     "z",
     {0, 1, 0},
     {0, 0, 1},
     {1, 0, 0},
     "front",
     "back",
     "head",
     "feet",
     "seen from the phantom's left"},
    {ViewKind::top,
     "top",
     "z",
     "x",
     "y",
     {1, 0, 0},
     {0, 1, 0},
     {0, 0, 1},
     "phantom's right",
     "phantom's left",
     "back",
     "front",
     "seen from above"},
}};

double along(geometry::Vec3 a, geometry::Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

const ViewAxes& viewAxes(ViewKind kind) {
  return kViews[static_cast<std::size_t>(kind)];
}

std::optional<ViewKind> viewKindNamed(const std::string& name) {
  for (const ViewAxes& axes : kViews) {
    if (name == axes.name) {
      return axes.kind;
    }
  }
  return std::nullopt;
}

namespace {

// At least one pixel; a size a hair above a whole number of pixels (from
// rounding) does not add one.
int pixelCount(double length, double pixelsPerCm) {
  return std::max(1, int(std::ceil(length * pixelsPerCm - 1e-9)));
}

} // namespace

int pixelColumns(const SliceView& view) {
  return pixelCount(view.extent.right - view.extent.left, view.pixelsPerCm);
}

int pixelRows(const SliceView& view) {
  return pixelCount(view.extent.top - view.extent.bottom, view.pixelsPerCm);
}

geometry::Vec3 planePoint(const SliceView& view, double across, double upward) {
  const ViewAxes& axes = viewAxes(view.kind);
  const auto component = [&](double geometry::Vec3::*c) {
    return across * axes.right.*c + upward * axes.up.*c + view.position * axes.normal.*c;
  };
  return {component(&geometry::Vec3::x), component(&geometry::Vec3::y),
          component(&geometry::Vec3::z)};
}

std::pair<double, double> planeCoordinates(const SliceView& view, geometry::Vec3 point) {
  const ViewAxes& axes = viewAxes(view.kind);
  return {along(point, axes.right), along(point, axes.up)};
}

} // namespace render
