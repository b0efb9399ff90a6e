#pragma once

// What the editor shows over its pictures so that the user sees where a
// point lands: a readout of the point Space would record, rings around the
// phantom every kRingStep cm, and the points already accepted, each where
// the source stood relative to the phantom when it was recorded.
//
// Screen and phantom frame: the recorded origin (x = y = 0) is the window
// centre, and the phantom's point (X, Y) is drawn at (-X, +Y) pixels from
// the phantom picture's centre (one pixel per cm), so the source, fixed at
// the window centre, sits at the recorded (x, y) of the phantom's frame.

#include "cursor.h"
#include "record_rule.h"

#include <string>
#include <vector>

namespace pathpicker {

// Distance between the rings around the phantom, cm.
constexpr int kRingStep = 50;

// Window pixels, x to the right, y downward.
struct ScreenPoint {
  int x;
  int y;
};

inline bool operator==(ScreenPoint a, ScreenPoint b) {
  return a.x == b.x && a.y == b.y;
}

struct Readout {
  std::string text;
  bool accepted;
};

// The point Space would record with the phantom at `cursor`, and whether it
// would be refused: "Space records x = 100 cm, y = 0 cm" or "Space refuses
// x = 10 cm, y = 0 cm: both within 22 cm".
Readout readoutAt(Cursor cursor, int radius);

// The radii (cm) of the rings around the phantom at `cursor` that reach into
// the window: every kRingStep up to the farthest window corner.
std::vector<int> ringRadii(Cursor cursor);

// Where a ring's distance is written: on the ring, on the side toward the
// window centre (where the source is), or straight up when the phantom's
// centre is there.
ScreenPoint ringLabelAt(Cursor cursor, int radius);

// Where the accepted `point` lies now, with the phantom at `cursor`.
ScreenPoint trailPosition(PathPoint point, Cursor cursor);

} // namespace pathpicker
