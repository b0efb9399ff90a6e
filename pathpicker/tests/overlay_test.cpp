// What the editor shows over its pictures: the readout, the rings and the
// trail of accepted points.

#include "overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pathpicker::Cursor;
using pathpicker::PathPoint;
using pathpicker::ScreenPoint;

// The readout agrees with the record rule: refused exactly when both |x|
// and |y| are at most r + 21.
TEST(Readout, SaysWhatSpaceWouldRecordAndWhetherItIsRefused) {
  struct Case {
    Cursor cursor;
    int radius;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {{460, 450}, 0, "Space refuses x = 10 cm, y = 0 cm: both within 21 cm", false},
      {{550, 450}, 5, "Space records x = 100 cm, y = 0 cm", true},
      {{300, 699}, 1, "Space records x = -150 cm, y = -249 cm", true},
      {{480, 420}, 9, "Space refuses x = 30 cm, y = 30 cm: both within 30 cm", false},
      {{481, 450}, 9, "Space records x = 31 cm, y = 0 cm", true},
      {{450, 450},
       2147483647,
       "Space refuses x = 0 cm, y = 0 cm: both within 2147483668 cm",
       false},
  };
  for (const Case& c : cases) {
    const pathpicker::Readout readout = pathpicker::readoutAt(c.cursor, c.radius);
    EXPECT_EQ(readout.text, c.text);
    EXPECT_EQ(readout.accepted, c.accepted) << c.text;
  }
}

// Over the whole window and several radii the readout says "records"
// exactly where a record attempt accepts the point.
TEST(Readout, AgreesWithTheRecordAttemptEverywhere) {
  for (const int radius : {-30, 0, 1, 9, 100, 450}) {
    for (int x = 0; x <= pathpicker::kWindowSide; x += 3) {
      for (int y = 0; y <= pathpicker::kWindowSide; y += 7) {
        pathpicker::LabelTexts labels;
        const bool recorded = pathpicker::recordAttempt({x, y}, radius, labels).has_value();
        ASSERT_EQ(pathpicker::readoutAt({x, y}, radius).accepted, recorded)
            << "cursor " << x << ", " << y << ", radius " << radius;
      }
    }
  }
}

TEST(Rings, EveryFiftyCentimetresUpToTheFarthestCorner) {
  // From the centre the farthest corner is 636 cm away.
  const std::vector<int> fromCentre = pathpicker::ringRadii({450, 450});
  ASSERT_EQ(fromCentre.size(), 12u);
  EXPECT_EQ(fromCentre.front(), 50);
  EXPECT_EQ(fromCentre.back(), 600);
  // From a corner, 1272 cm.
  const std::vector<int> fromCorner = pathpicker::ringRadii({0, 900});
  ASSERT_EQ(fromCorner.size(), 25u);
  EXPECT_EQ(fromCorner.back(), 1250);
}

TEST(Rings, LabelsStandOnTheRingTowardTheSource) {
  EXPECT_EQ(pathpicker::ringLabelAt({450, 450}, 100), (ScreenPoint{450, 350}));
  EXPECT_EQ(pathpicker::ringLabelAt({550, 450}, 50), (ScreenPoint{500, 450}));
  EXPECT_EQ(pathpicker::ringLabelAt({450, 150}, 100), (ScreenPoint{450, 250}));
  EXPECT_EQ(pathpicker::ringLabelAt({350, 550}, 50), (ScreenPoint{385, 515}));
}

// A point recorded with the phantom at one place is drawn, after the phantom
// moved, where the source then stood relative to it: on the source again
// when the phantom comes back.
TEST(Trail, PointsMoveWithThePhantom) {
  const PathPoint recorded = pathpicker::pointAt({550, 400}); // x 100, y 50
  EXPECT_EQ(pathpicker::trailPosition(recorded, {550, 400}), (ScreenPoint{450, 450}));
  EXPECT_EQ(pathpicker::trailPosition(recorded, {600, 400}), (ScreenPoint{500, 450}));
  EXPECT_EQ(pathpicker::trailPosition(recorded, {550, 300}), (ScreenPoint{450, 350}));
  EXPECT_EQ(pathpicker::trailPosition({-150, -249}, {450, 450}), (ScreenPoint{600, 201}));
}

} // namespace
