/*
 * Works out where the overlay's texts, rings and trail points go, without drawing. Positions start
 * in the editor's frame, and shownAt turns them half round for the screen. The boxes made from
 * orientationWords can be passed to ringLabelBoxes as taken, so the words are placed first and the
 * ring labels give way to them. Nothing is kept between calls.
 */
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
  // The radius is widened to 64 bits before the clearance is added, so a radius near the int
  // maximum does not overflow here.
  return {"Space refuses " + where + ": both within " +
              std::to_string(std::int64_t{radius} + kClearance) + " cm",
          false};
}

std::vector<int> ringRadii(Cursor cursor) {
  // The farther edge on each axis gives the farthest corner, and a larger ring would lie wholly
  // outside the window. At (460, 450) the distance is about 643.5, so the radii run from 50 to
  // 600.
  const double farX = std::max(cursor.x, kWindowSide - cursor.x);
  const double farY = std::max(cursor.y, kWindowSide - cursor.y);
  const double farthest = std::hypot(farX, farY);
  std::vector<int> radii;
  for (int radius = kRingStep; radius <= farthest; radius += kRingStep) {
    radii.push_back(radius);
  }
  return radii;
}

// With the cursor at (460, 450), the point (100, 0) lies at (360, 450) and is shown at (540, 450),
// 100 pixels right of the shown phantom.
ScreenPoint trailPosition(PathPoint point, Cursor cursor) {
  return {cursor.x - point.x, cursor.y + point.y};
}

// Its own inverse: a second call gives the first point back.
ScreenPoint shownAt(ScreenPoint p) {
  return {kWindowSide - p.x, kWindowSide - p.y};
}

bool overlap(const TextBox& a, const TextBox& b) {
  // The comparisons are strict, so boxes that only share an edge do not overlap.
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

std::vector<OrientationWord> orientationWords(ScreenPoint centre, int pictureWidth,
                                              int pictureHeight,
                                              const std::vector<TextBox>& sizes) {
  constexpr int kGap = 4;
  const int halfWidth = pictureWidth / 2;
  const int halfHeight = pictureHeight / 2;
  // Only width and height are read from the sizes; at() throws if there are fewer than four.
  const TextBox& back = sizes.at(0);
  const TextBox& front = sizes.at(1);
  const TextBox& right = sizes.at(2);
  const TextBox& left = sizes.at(3);
  return {
      {"back",
       {centre.x - back.width / 2, centre.y - halfHeight - kGap - back.height, back.width,
        back.height}},
      {"front",
       {centre.x - front.width / 2, centre.y + halfHeight + kGap, front.width, front.height}},
      {"phantom's right",
       {centre.x - halfWidth - kGap - right.width, centre.y - right.height / 2, right.width,
        right.height}},
      {"phantom's left",
       {centre.x + halfWidth + kGap, centre.y - left.height / 2, left.width, left.height}},
  };
}

std::vector<std::optional<TextBox>> ringLabelBoxes(Cursor cursor, const std::vector<int>& radii,
                                                   const std::vector<TextBox>& sizes,
                                                   const std::vector<TextBox>& taken) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kMargin = 2;
  const ScreenPoint centre = shownAt(cursor);
  // The side toward the source, shown; straight up when the phantom's centre
  // is there.
  const double dx = kWindowSide / 2.0 - centre.x;
  const double dy = kWindowSide / 2.0 - centre.y;
  // Screen y grows downward, so -kPi / 2 points up. At the window centre atan2 would have no
  // direction to give.
  const double preferred = std::hypot(dx, dy) < 1 ? -kPi / 2 : std::atan2(dy, dx);
  // Each placed label joins this list, so earlier radii get first choice and later ones must avoid
  // them.
  std::vector<TextBox> placed = taken;
  std::vector<std::optional<TextBox>> boxes;
  for (std::size_t i = 0; i < radii.size(); ++i) {
    const double radius = radii[i];
    const TextBox size = sizes.at(i);
    // Steps of about two pixels along the ring, alternately either side of
    // the preferred direction, half way round at most.
    const double step = 2.0 / radius;
    std::optional<TextBox> found;
    // At radius 50 the step is 0.04 radians, so k reaches at most 78, just short of half a turn.
    for (int k = 0; k * step <= kPi && !found; ++k) {
      for (const int side : {1, -1}) {
        const double angle = preferred + side * k * step;
        const int x = centre.x + static_cast<int>(std::lround(radius * std::cos(angle)));
        const int y = centre.y + static_cast<int>(std::lround(radius * std::sin(angle)));
        // Beside the ring point, just outside the ring's top right.
        const TextBox box{x + 3, y - size.height - 3, size.width, size.height};
        // Only the candidate is padded, which keeps a gap of at least two pixels to every placed
        // box; the window test uses the bare box.
        const TextBox padded{box.left - kMargin, box.top - kMargin, box.width + 2 * kMargin,
                             box.height + 2 * kMargin};
        const bool inWindow = box.left >= 0 && box.top >= 0 &&
                              box.left + box.width <= kWindowSide &&
                              box.top + box.height <= kWindowSide;
        if (inWindow && std::none_of(placed.begin(), placed.end(), [&](const TextBox& other) {
              return overlap(padded, other);
            })) {
          found = box;
          break;
        }
        // At k = 0 both sides give the same angle, so the second try is skipped.
        if (k == 0) {
          break;
        }
      }
    }
    if (found) {
      placed.push_back(*found);
    }
    // An empty entry is stored too, so that boxes[i] still belongs to radii[i].
    boxes.push_back(found);
  }
  return boxes;
}

} // namespace pathpicker
