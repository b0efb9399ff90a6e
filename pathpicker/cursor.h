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

// How often each arrow key went down since the last frame.
struct KeyPresses {
  int left = 0;
  int right = 0;
  int up = 0;
  int down = 0;
};

// The step of one press of the arrow `key`, made as the press comes and
// kept within the window: a key pressed and released between two frames
// still moves one step, so quick taps are never lost.
Cursor pressStep(Cursor cursor, bool HeldKeys::*key);

// The arrow keys held at a frame's end that were not pressed during it: the
// editor moves a step at each press as it comes (pressStep), and one more at
// the frame's end only for a key held without a press, so each arrow moves
// one step per press or one for being held, whichever is more.
HeldKeys heldWithoutPresses(const HeldKeys& held, const KeyPresses& presses);

// One frame's movement: kStep per held arrow key; opposite keys cancel. The
// window shows the picture half turned (overlay.h), so each arrow moves the
// shown picture its own way: Right lowers cursor.x, Up raises cursor.y.
Cursor moveCursor(Cursor cursor, const HeldKeys& held);

// Keeps both coordinates within 0..kWindowSide.
Cursor clampCursor(Cursor cursor);

} // namespace pathpicker
