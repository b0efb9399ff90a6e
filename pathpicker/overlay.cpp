#include "overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pathpicker {

Readout readoutAt(Cursor cursor, int radius) {
  const PathPoint point = pointAt(cursor);
  const std::string where =
      "x = " + std::to_string(point.x) + " cm, y = " + std::to_string(point.y) + " cm";
  if (isAccepted(point, radius)) {
    return {"Space records " + where, true};
  }
  return {"Space refuses " + where + ": both within " +
              std::to_string(std::int64_t{radius} + kClearance) + " cm",
          false};
}

std::vector<int> ringRadii(Cursor cursor) {
  const double farX = std::max(cursor.x, kWindowSide - cursor.x);
  const double farY = std::max(cursor.y, kWindowSide - cursor.y);
  const double farthest = std::hypot(farX, farY);
  std::vector<int> radii;
  for (int radius = kRingStep; radius <= farthest; radius += kRingStep) {
    radii.push_back(radius);
  }
  return radii;
}

ScreenPoint ringLabelAt(Cursor cursor, int radius) {
  const double dx = kWindowSide / 2 - cursor.x;
  const double dy = kWindowSide / 2 - cursor.y;
  const double length = std::hypot(dx, dy);
  if (length < 1) {
    return {cursor.x, cursor.y - radius};
  }
  return {cursor.x + static_cast<int>(std::lround(radius * dx / length)),
          cursor.y + static_cast<int>(std::lround(radius * dy / length))};
}

ScreenPoint trailPosition(PathPoint point, Cursor cursor) {
  return {cursor.x - point.x, cursor.y + point.y};
}

} // namespace pathpicker
