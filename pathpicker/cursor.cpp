/*
 * Places the cursor and turns arrow keys into steps. moveCursorForFrame replays a frame as
 * single-key calls to moveCursor, which does the arithmetic. Neither of them limits the result, so
 * a caller that needs it within the window passes it through clampCursor.
 */
#include "cursor.h"

#include <algorithm>

namespace pathpicker {

Cursor initialCursor(unsigned width, unsigned height) {
  return {static_cast<int>(width / 2.0 + 10), static_cast<int>(height / 2.0)};
}

Cursor moveCursorForFrame(Cursor cursor, const HeldKeys& held, const KeyPresses& presses) {
  // Held with no new press gives 1, a tap already released gives 1, and three presses give 3
  // whether or not the key is still held.
  const auto steps = [](bool isHeld, int pressed) { return std::max(isHeld ? 1 : 0, pressed); };
  HeldKeys one;
  one.left = true;
  for (int i = steps(held.left, presses.left); i > 0; --i) {
    cursor = moveCursor(cursor, one);
  }
  // Clears the previous arrow; left and right set together would cancel.
  one = HeldKeys{};
  one.right = true;
  for (int i = steps(held.right, presses.right); i > 0; --i) {
    cursor = moveCursor(cursor, one);
  }
  one = HeldKeys{};
  one.up = true;
  for (int i = steps(held.up, presses.up); i > 0; --i) {
    cursor = moveCursor(cursor, one);
  }
  one = HeldKeys{};
  one.down = true;
  for (int i = steps(held.down, presses.down); i > 0; --i) {
    cursor = moveCursor(cursor, one);
  }
  return cursor;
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
