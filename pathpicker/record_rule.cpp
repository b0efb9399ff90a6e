/*
 * Turns a cursor position into a point relative to the window's centre and accepts it only outside
 * a square around that centre, with label texts to match.
 */
#include "record_rule.h"

#include <cstdint>
#include <cstdlib>

namespace pathpicker {

PathPoint pointAt(Cursor cursor) {
  return {cursor.x - kWindowSide / 2, kWindowSide / 2 - cursor.y};
}

namespace {

// In 64 bits, so that a radius near the integer limit cannot overflow.
std::int64_t clearanceFor(int radius) {
  return std::int64_t{radius} + kClearance;
}

} // namespace

bool isAccepted(PathPoint point, int radius) {
  const std::int64_t clearance = clearanceFor(radius);
  // One axis beyond the limit is enough: radius 9 gives 30, so (30, 30) is refused and (31, 0)
  // accepted.
  return std::llabs(point.x) > clearance || std::llabs(point.y) > clearance;
}

std::optional<PathPoint> recordAttempt(Cursor cursor, int radius, LabelTexts& labels) {
  const PathPoint point = pointAt(cursor);
  const std::int64_t clearance = clearanceFor(radius);
  const std::int64_t ax = std::llabs(point.x);
  const std::int64_t ay = std::llabs(point.y);
  if (ax < clearance) {
    labels.left = "x out of bound";
  }
  if (ay < clearance) {
    labels.right = "y out of bound";
  }
  if (!isAccepted(point, radius)) {
    return std::nullopt;
  }
  // Replaces any text set above: (100, 0) with radius 5 first puts "y out of bound" on the right
  // label, then 0.
  labels.left = std::to_string(point.x);
  labels.right = std::to_string(point.y);
  return point;
}

} // namespace pathpicker
