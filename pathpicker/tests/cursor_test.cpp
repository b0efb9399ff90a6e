// Start position, per-frame movement and clamping of the cursor.

#include "cursor.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pathpicker {
void PrintTo(Cursor c, std::ostream* os) {
  *os << "(" << c.x << ", " << c.y << ")";
}
} // namespace pathpicker

namespace {

using pathpicker::clampCursor;
using pathpicker::Cursor;
using pathpicker::HeldKeys;
using pathpicker::initialCursor;
using pathpicker::moveCursor;

TEST(InitialCursor, IsHalfTheWindowPlusTenAcrossAndHalfDown) {
  struct Case {
    unsigned width, height;
    Cursor expected;
  };
  const Case cases[] = {
      {900, 900, {460, 450}},
      {901, 899, {460, 449}}, // halves truncated toward zero
      {1, 1, {10, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(initialCursor(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

// The window shows the picture half turned, so each arrow moves the cursor
// against its own direction in the editor's frame, and the shown picture
// with it.
TEST(MoveCursor, MovesThreePixelsPerHeldArrowAndOppositeKeysCancel) {
  struct Case {
    const char* name;
    HeldKeys held;
    Cursor expected;
  };
  auto keys = [](bool left, bool right, bool up, bool down, bool space = false) {
    HeldKeys k;
    k.left = left;
    k.right = right;
    k.up = up;
    k.down = down;
    k.space = space;
    return k;
  };
  const Cursor start{100, 200};
  const Case cases[] = {
      {"nothing held", keys(false, false, false, false), {100, 200}},
      {"left", keys(true, false, false, false), {103, 200}},
      {"right", keys(false, true, false, false), {97, 200}},
      {"up", keys(false, false, true, false), {100, 203}},
      {"down", keys(false, false, false, true), {100, 197}},
      {"left and up", keys(true, false, true, false), {103, 203}},
      {"right and down", keys(false, true, false, true), {97, 197}},
      {"left and right", keys(true, true, false, false), {100, 200}},
      {"up and down", keys(false, false, true, true), {100, 200}},
      {"all four", keys(true, true, true, true), {100, 200}},
      {"space alone", keys(false, false, false, false, true), {100, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(moveCursor(start, c.held), c.expected) << c.name;
  }
}

TEST(ClampCursor, KeepsBothCoordinatesWithinTheConstantWindowSide) {
  struct Case {
    Cursor in, expected;
  };
  const Case cases[] = {
      {{460, 450}, {460, 450}}, {{0, 0}, {0, 0}},         {{900, 900}, {900, 900}},
      {{-3, 450}, {0, 450}},    {{903, 450}, {900, 450}}, {{450, -1}, {450, 0}},
      {{450, 902}, {450, 900}}, {{-2, 905}, {0, 900}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clampCursor(c.in), c.expected);
  }
}

// Holding an arrow key past an edge stops the cursor there.
TEST(ClampCursor, HoldingRightFromTheStartStopsAtTheEdge) {
  HeldKeys held;
  held.right = true;
  Cursor cursor = initialCursor(900, 900);
  for (int frame = 0; frame < 200; ++frame) {
    cursor = clampCursor(moveCursor(cursor, held));
  }
  EXPECT_EQ(cursor, (Cursor{0, 450}));
}

// Frames as the editor makes them: a step at each press, then one for a key
// held without a press. A key pressed and released between two frames still
// moves one step; ten such taps move ten steps, also when several fall into
// one frame; a key held, and pressed once, moves one step a frame.
TEST(CursorFrames, QuickTapsMoveOneStepEach) {
  struct Case {
    const char* name;
    bool heldLeft;
    int leftPresses;
    int frames;
    Cursor expected;
  };
  const Case cases[] = {
      {"ten taps, one a frame", false, 1, 10, {480, 450}},
      {"ten taps in one frame", false, 10, 1, {480, 450}},
      {"pressed and held", true, 1, 1, {453, 450}},
      {"held for three frames", true, 0, 3, {459, 450}},
      {"nothing", false, 0, 5, {450, 450}},
  };
  for (const Case& c : cases) {
    Cursor cursor{450, 450};
    HeldKeys held;
    held.left = c.heldLeft;
    pathpicker::KeyPresses presses;
    presses.left = c.leftPresses;
    for (int frame = 0; frame < c.frames; ++frame) {
      for (int press = 0; press < presses.left; ++press) {
        cursor = pathpicker::pressStep(cursor, &HeldKeys::left);
      }
      cursor = pathpicker::clampCursor(
          pathpicker::moveCursor(cursor, pathpicker::heldWithoutPresses(held, presses)));
    }
    EXPECT_EQ(cursor, c.expected) << c.name;
  }
}

} // namespace
