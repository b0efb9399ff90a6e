#pragma once

// Whether the cursor position is far enough from the source to be recorded,
// and what the two labels then show.

#include "cursor.h"

#include <optional>
#include <string>

namespace pathpicker {

// Clearance added to the source radius: the half-width of the refused square.
constexpr int kClearance = 21;

// One source position in cm, x to the right and y upward on the screen.
struct PathPoint {
  int x;
  int y;
};

inline bool operator==(PathPoint a, PathPoint b) {
  return a.x == b.x && a.y == b.y;
}

// The texts of the left (x) and right (y) labels.
struct LabelTexts {
  std::string left;
  std::string right;
};

// The position recorded for the cursor: x = cx - 450, y = 450 - cy.
PathPoint pointAt(Cursor cursor);

// Whether a point is recorded: |x| or |y| exceeds radius + kClearance.
bool isAccepted(PathPoint point, int radius);

// One press of Space (or any key while Space is held): the point at the
// cursor is accepted when |x| or |y| exceeds radius + kClearance. A
// coordinate strictly inside the clearance puts its "out of bound" text on
// its label; an accepted point puts both values on the labels instead.
std::optional<PathPoint> recordAttempt(Cursor cursor, int radius, LabelTexts& labels);

} // namespace pathpicker
