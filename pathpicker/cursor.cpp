/*
 * Steps and bounds for a cursor passed by value: pressStep runs moveCursor and then clampCursor,
 * while moveCursor alone sets no bounds.
 */
#include "cursor.h"

#include <algorithm>

namespace pathpicker {

Cursor initialCursor(unsigned width, unsigned height) {
  return {static_cast<int>(width / 2.0 + 10), static_cast<int>(height / 2.0)};
}

// The member pointer names the one arrow to set, so other held keys add nothing. From x = 1, Right
// gives -2, which the clamp raises to 0.
Cursor pressStep(Cursor cursor, bool HeldKeys::*key) {
  HeldKeys one;
  one.*key = true;
  return clampCursor(moveCursor(cursor, one));
}

HeldKeys heldWithoutPresses(const HeldKeys& held, const KeyPresses& presses) {
  HeldKeys moving = held;
  moving.left = held.left && presses.left == 0;
  moving.right = held.right && presses.right == 0;
  moving.up = held.up && presses.up == 0;
  moving.down = held.down && presses.down == 0;
  return moving;
}

Cursor moveCursor(Cursor cursor, const HeldKeys& held) {
  if (held.left) {
    cursor.x += kStep;
  }
  if (held.right) {
    cursor.x -= kStep;
  }
  if (held.up) {
    cursor.y += kStep;
  }
  if (held.down) {
    cursor.y -= kStep;
  }
  return cursor;
}

Cursor clampCursor(Cursor cursor) {
  return {std::clamp(cursor.x, 0, kWindowSide), std::clamp(cursor.y, 0, kWindowSide)};
}

} // namespace pathpicker
