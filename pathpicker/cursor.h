#pragma once

// Where the phantom picture is drawn, and how the held arrow keys move it.

namespace pathpicker {

// The window's side in pixels; recorded coordinates are measured from its
// half, whatever size the window has now.
constexpr int kWindowSide = 900;
// Pixels the cursor moves per frame for each held arrow key.
constexpr int kStep = 3;

// Window pixels, x to the right, y downward: the centre of the phantom picture.
struct Cursor {
  int x;
  int y;
};

inline bool operator==(Cursor a, Cursor b) {
  return a.x == b.x && a.y == b.y;
}

// Which of the keys with a function of their own are down.
struct HeldKeys {
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  bool space = false;
};

// The start position for a window of the given size: half the width plus 10
// and half the height, truncated toward zero.
Cursor initialCursor(unsigned width, unsigned height);

// One frame's movement: kStep per held arrow key; opposite keys cancel.
Cursor moveCursor(Cursor cursor, const HeldKeys& held);

// Keeps both coordinates within 0..kWindowSide.
Cursor clampCursor(Cursor cursor);

} // namespace pathpicker
