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

// Label sizes as the 14-pixel font gives them, wider for longer numbers.
std::vector<pathpicker::TextBox> labelSizes(const std::vector<int>& radii) {
  std::vector<pathpicker::TextBox> sizes;
  for (const int radius : radii) {
    sizes.push_back({0, 0, 10 + 9 * static_cast<int>(std::to_string(radius).size()) + 20, 15});
  }
  return sizes;
}

// Wherever the phantom stands, no two ring labels overlap, none covers an
// orientation word, each lies inside the window, and labels are left out
// only where there is no room (never the first ring of a phantom in view).
TEST(Rings, LabelsNeverOverlapEachOtherOrTheWords) {
  const Cursor cursors[] = {{450, 450}, {460, 450}, {700, 450}, {0, 900}, {450, 0},
                            {900, 450}, {300, 699}, {451, 450}, {600, 600}, {120, 840}};
  for (const Cursor cursor : cursors) {
    const std::vector<int> radii = pathpicker::ringRadii(cursor);
    const std::vector<pathpicker::TextBox> words = [&] {
      std::vector<pathpicker::TextBox> boxes;
      for (const auto& word : pathpicker::orientationWords(
               pathpicker::shownAt(cursor), 40, 24,
               {{0, 0, 32, 15}, {0, 0, 34, 15}, {0, 0, 100, 15}, {0, 0, 92, 15}})) {
        boxes.push_back(word.box);
      }
      return boxes;
    }();
    const auto boxes = pathpicker::ringLabelBoxes(cursor, radii, labelSizes(radii), words);
    ASSERT_EQ(boxes.size(), radii.size());
    std::vector<pathpicker::TextBox> placed;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (!boxes[i]) {
        continue;
      }
      const pathpicker::TextBox& box = *boxes[i];
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.left + box.width, pathpicker::kWindowSide);
      EXPECT_LE(box.top + box.height, pathpicker::kWindowSide);
      for (const auto& other : placed) {
        EXPECT_FALSE(pathpicker::overlap(box, other))
            << "ring " << radii[i] << " cm, cursor " << cursor.x << ", " << cursor.y;
      }
      for (const auto& word : words) {
        EXPECT_FALSE(pathpicker::overlap(box, word)) << "ring " << radii[i] << " cm";
      }
      placed.push_back(box);
    }
    if (cursor.x > 0 && cursor.x < 900 && cursor.y > 0 && cursor.y < 900) {
      EXPECT_TRUE(boxes.front().has_value()) << cursor.x << ", " << cursor.y;
    }
  }
}

// The scene is shown half turned about the window centre, the way round of
// deckplot's top view: the phantom's back (editor's y downward) upward, its
// left (editor's x leftward) to the right; the words say so around it.
TEST(ShownScene, IsTurnedHalfRoundWithTheWordsOfTheTopView) {
  EXPECT_EQ(pathpicker::shownAt(ScreenPoint{450, 450}), (ScreenPoint{450, 450}));
  EXPECT_EQ(pathpicker::shownAt(ScreenPoint{460, 300}), (ScreenPoint{440, 600}));
  // The phantom's point (X, Y) = (10, 20) lies at (-10, +20) from the
  // picture's centre in the editor's frame: shown right of it and above it.
  const ScreenPoint centre = pathpicker::shownAt(Cursor{500, 500});
  const ScreenPoint point = pathpicker::shownAt(ScreenPoint{500 - 10, 500 + 20});
  EXPECT_GT(point.x, centre.x); // the phantom's left to the right
  EXPECT_LT(point.y, centre.y); // its back upward
  const auto words = pathpicker::orientationWords(
      centre, 40, 24, {{0, 0, 32, 15}, {0, 0, 34, 15}, {0, 0, 100, 15}, {0, 0, 92, 15}});
  ASSERT_EQ(words.size(), 4u);
  EXPECT_STREQ(words[0].text, "back");
  EXPECT_LT(words[0].box.top + words[0].box.height, centre.y - 12);
  EXPECT_STREQ(words[1].text, "front");
  EXPECT_GT(words[1].box.top, centre.y + 12);
  EXPECT_STREQ(words[2].text, "phantom's right");
  EXPECT_LT(words[2].box.left + words[2].box.width, centre.x - 20);
  EXPECT_STREQ(words[3].text, "phantom's left");
  EXPECT_GT(words[3].box.left, centre.x + 20);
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
