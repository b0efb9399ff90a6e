#include "geometry/source_sphere.h"

#include "geometry/deck_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace geometry;

namespace {

const Model& defaultDeck() {
  static const Model model = readDeck(DEFAULT_DECK);
  return model;
}

// The default deck's source cell and the air around the body.
const std::vector<int> kAllowed = {1, 5};

std::vector<int> numbers(const SphereReach& reach) {
  std::vector<int> out;
  for (int c : reach.cells)
    out.push_back(defaultDeck().cells[c].number);
  return out;
}

struct SphereCase {
  const char* what;
  Vec3 centre;
  double radius;
  std::vector<int> cells; // cell numbers reached
  bool leaves;
};

class SourceSphere : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SourceSphere, ReachesExactlyTheseCells) {
  const SphereCase& c = GetParam();
  const SphereReach reach = sourceSphereReach(defaultDeck(), {c.centre, c.radius}, kAllowed);
  EXPECT_EQ(numbers(reach), c.cells) << c.what;
  EXPECT_EQ(reach.leavesWorldBox, c.leaves) << c.what;
}

// The trunk's skin (cell 7) is the shell between the elliptic cylinders 16
// (x semi-axis 9.8 cm... 19.6 cm) and 11 (20 cm) at y = 0, 0 < z < 69.8.
INSTANTIATE_TEST_SUITE_P(
    DefaultDeck, SourceSphere,
    ::testing::Values(
        SphereCase{"default position", {-100, 0, -80}, 1, {}, false},
        SphereCase{"in the pancreas", {0, 0, 35}, 1, {47, 63}, false},
        SphereCase{"0.021 cm into the skin", {21 - 0.021, 0, 35}, 1, {7}, false},
        SphereCase{"0.02 cm into the skin", {21 - 0.02, 0, 35}, 1, {7}, false},
        SphereCase{"0.005 cm clear of the skin", {21.005, 0, 35}, 1, {}, false},
        SphereCase{"through the skin, trunk and arm bone", {20.5, 0, 35}, 1, {7, 24, 63}, false},
        SphereCase{"past the world box", {451.5, 0, 0}, 1, {}, true},
        SphereCase{"outside the world box", {600, 0, 0}, 1, {}, true},
        SphereCase{"zero radius in air", {-100, 0, 0}, 0, {}, false},
        SphereCase{"not a number", {std::numeric_limits<double>::quiet_NaN(), 0, 0}, 1, {}, true}));

// Path points near the body and far from it: the box test clears only
// spheres that reach nothing, and what it clears the full search clears too.
TEST(SourceSphere, BoxTestAgreesWithTheFullSearch) {
  struct Position {
    Vec3 centre;
    double radius;
    bool far; // a metre or more from the body
  };
  const Position positions[] = {
      {{-100, 0, -80}, 1, true}, {{100, 0, 0}, 1, true},      {{0, -100, 50}, 2, true},
      {{0, 0, 200}, 1, true},    {{-300, 200, -80}, 1, true}, {{21.005, 0, 35}, 1, false},
      {{23.5, 0, 35}, 1, false}, {{0, 0, 35}, 1, false},      {{20.5, 0, 35}, 1, false},
      {{0, 12, 0}, 0.5, false},  {{449, 0, 0}, 1, false},     {{600, 0, 0}, 1, false},
      {{-9, 0, -80}, 1, false},  {{0, 0, 93}, 2, false},
  };
  Model fresh = defaultDeck(); // a copy starts without its locator
  for (const Position& p : positions) {
    if (p.far) {
      EXPECT_TRUE(sphereBoxClear(fresh, {p.centre, p.radius}, kAllowed)) << p.centre.x;
    }
    const SphereReach quick = sourceSphereReach(fresh, {p.centre, p.radius}, kAllowed);
    if (p.far) {
      EXPECT_FALSE(fresh.locator.built()) << "the box test alone clears " << p.centre.x;
    }
    const SphereReach full =
        sourceSphereReach(defaultDeck(), {p.centre, p.radius}, kAllowed, false);
    EXPECT_EQ(quick.cells, full.cells) << p.centre.x << " " << p.centre.y << " " << p.centre.z;
    EXPECT_EQ(quick.leavesWorldBox, full.leavesWorldBox) << p.centre.x;
    if (sphereBoxClear(fresh, {p.centre, p.radius}, kAllowed)) {
      EXPECT_TRUE(full.cells.empty() && !full.leavesWorldBox) << p.centre.x;
    }
  }
  // Points around the body from touching it to 30 cm away: both ways taken.
  int cleared = 0;
  for (int i = 0; i < 60; ++i) {
    const double angle = 0.37 * i, gap = 0.25 * (i % 12) * (i % 12);
    const Vec3 centre{(21 + gap) * std::cos(angle), (11 + gap) * std::sin(angle), -80 + 3.0 * i};
    const SphereReach quick = sourceSphereReach(defaultDeck(), {centre, 1}, kAllowed);
    cleared += sphereBoxClear(defaultDeck(), {centre, 1}, kAllowed) ? 1 : 0;
    const SphereReach full = sourceSphereReach(defaultDeck(), {centre, 1}, kAllowed, false);
    EXPECT_EQ(quick.cells, full.cells) << i;
    EXPECT_EQ(quick.leavesWorldBox, full.leavesWorldBox) << i;
  }
  EXPECT_GT(cleared, 10);
  EXPECT_LT(cleared, 50);
}

} // namespace
