#include "geometry/source_sphere.h"

#include "geometry/deck_reader.h"

#include <gtest/gtest.h>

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

} // namespace
