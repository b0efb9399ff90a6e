// The record attempt: which cursor positions are accepted and what the labels
// show afterwards.

#include "record_rule.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

using pathpicker::Cursor;
using pathpicker::LabelTexts;
using pathpicker::PathPoint;
using pathpicker::pointAt;
using pathpicker::recordAttempt;

TEST(PointAt, MeasuresFromTheWindowCentreWithYUpward) {
  struct Case {
    Cursor cursor;
    PathPoint expected;
  };
  const Case cases[] = {
      {{450, 450}, {0, 0}},     {{460, 450}, {10, 0}},  {{550, 300}, {100, 150}},
      {{0, 900}, {-450, -450}}, {{900, 0}, {450, 450}},
  };
  for (const Case& c : cases) {
    const PathPoint p = pointAt(c.cursor);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST(RecordAttempt, AcceptsOutsideTheClearanceSquareAndSetsTheLabels) {
  struct Case {
    const char* name;
    Cursor cursor;
    int radius;
    std::optional<PathPoint> expected;
    const char* left;
    const char* right;
  };
  const char* kOutX = "x out of bound";
  const char* kOutY = "y out of bound";
  // Every attempt starts from labels showing an earlier point, so that a
  // label that must keep its text can be told from one that changes.
  const Case cases[] = {
      {"start position, r 0", {460, 450}, 0, std::nullopt, kOutX, kOutY},
      {"r 5 at (550, 450)", {550, 450}, 5, PathPoint{100, 0}, "100", "0"},
      {"negative values", {300, 699}, 1, PathPoint{-150, -249}, "-150", "-249"},
      {"both on the square's edge", {480, 420}, 9, std::nullopt, "7", "8"},
      {"x on the edge, y inside", {480, 450}, 9, std::nullopt, "7", kOutY},
      {"y on the edge, x inside", {450, 480}, 9, std::nullopt, kOutX, "8"},
      {"x one past the edge", {472, 450}, 0, PathPoint{22, 0}, "22", "0"},
      {"y one past the edge, below", {450, 472}, 0, PathPoint{0, -22}, "0", "-22"},
      {"far corner", {0, 900}, 0, PathPoint{-450, -450}, "-450", "-450"},
      {"negative radius shrinks the square", {460, 450}, -30, PathPoint{10, 0}, "10", "0"},
      {"largest radius refuses everything", {0, 0}, INT_MAX, std::nullopt, kOutX, kOutY},
  };
  for (const Case& c : cases) {
    LabelTexts labels{"7", "8"};
    const std::optional<PathPoint> point = recordAttempt(c.cursor, c.radius, labels);
    ASSERT_EQ(point.has_value(), c.expected.has_value()) << c.name;
    if (point) {
      EXPECT_EQ(point->x, c.expected->x) << c.name;
      EXPECT_EQ(point->y, c.expected->y) << c.name;
    }
    EXPECT_EQ(labels.left, c.left) << c.name;
    EXPECT_EQ(labels.right, c.right) << c.name;
  }
}

// A refused attempt after an accepted one leaves the accepted value on the
// label whose coordinate was not inside the square.
TEST(RecordAttempt, RefusedAttemptKeepsTheOtherLabelsValue) {
  LabelTexts labels;
  ASSERT_TRUE(recordAttempt({550, 450}, 5, labels));
  EXPECT_FALSE(recordAttempt({476, 476}, 5, labels)); // x 26, y -26: the edge
  EXPECT_EQ(labels.left, "100");
  EXPECT_EQ(labels.right, "0");
  EXPECT_FALSE(recordAttempt({476, 460}, 5, labels)); // x 26 on the edge, y -10 inside
  EXPECT_EQ(labels.left, "100");
  EXPECT_EQ(labels.right, "y out of bound");
}

} // namespace
