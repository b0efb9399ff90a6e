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
      {"left", keys(true, false, false, false), {97, 200}},
      {"right", keys(false, true, false, false), {103, 200}},
      {"up", keys(false, false, true, false), {100, 197}},
      {"down", keys(false, false, false, true), {100, 203}},
      {"left and up", keys(true, false, true, false), {97, 197}},
      {"right and down", keys(false, true, false, true), {103, 203}},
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
TEST(ClampCursor, HoldingLeftFromTheStartStopsAtTheLeftEdge) {
  HeldKeys held;
  held.left = true;
  Cursor cursor = initialCursor(900, 900);
  for (int frame = 0; frame < 200; ++frame) {
    cursor = clampCursor(moveCursor(cursor, held));
  }
  EXPECT_EQ(cursor, (Cursor{0, 450}));
}

} // namespace
