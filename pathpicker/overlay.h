#pragma once

// What the editor shows over its pictures so that the user sees where a
// point lands: a readout of the point Space would record, rings around the
// phantom every kRingStep cm, and the points already accepted, each where
// the source stood relative to the phantom when it was recorded.
//
// Screen and phantom frame: the recorded origin (x = y = 0) is the window
// centre, and in the editor's own frame the phantom's point (X, Y) lies at
// (-X, +Y) pixels from the phantom picture's centre (one pixel per cm), so
// the source, fixed at the window centre, sits at the recorded (x, y) of the
// phantom's frame. The window shows that frame half turned (shownAt), the
// same way round as deckplot's top view: the phantom's left to the right, its
// back upward. Everything below is in the editor's frame unless it says
// "shown".

#include "cursor.h"
#include "record_rule.h"

#include <optional>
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

// Where the accepted `point` lies now, with the phantom at `cursor`.
ScreenPoint trailPosition(PathPoint point, Cursor cursor);

// The window pixel that shows the editor's point `p`: half a turn about the
// window centre.
ScreenPoint shownAt(ScreenPoint p);
inline ScreenPoint shownAt(Cursor c) {
  return shownAt(ScreenPoint{c.x, c.y});
}

// A text's box on the screen, upright.
struct TextBox {
  int left;
  int top;
  int width;
  int height;
};

bool overlap(const TextBox& a, const TextBox& b);

// The orientation words around the shown phantom picture, the same words and
// sides as deckplot's top view: "back" above, "front" below, "phantom's right"
// to the left, "phantom's left" to the right.
struct OrientationWord {
  const char* text;
  TextBox box;
};
// `sizes` are the widths and heights of the four words' texts, in the order
// back, front, phantom's right, phantom's left.
std::vector<OrientationWord> orientationWords(ScreenPoint shownCentre, int pictureWidth,
                                              int pictureHeight, const std::vector<TextBox>& sizes);

// The shown box of each ring's label ("50 cm", ...), in the order of
// `radii`, or nothing where no place is free: on its ring, as near the side
// toward the source as can be, and never over another label or any box of
// `taken` (the orientation words). `sizes` give each label's width and height.
std::vector<std::optional<TextBox>> ringLabelBoxes(Cursor cursor, const std::vector<int>& radii,
                                                   const std::vector<TextBox>& sizes,
                                                   const std::vector<TextBox>& taken);

} // namespace pathpicker
