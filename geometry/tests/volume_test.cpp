/*
 * Checks measureVolume against solids whose volume is known in closed form. A Solid row becomes a
 * deck of two cells, the solid at index 0 and its complement at index 1: the first must be
 * measured within tolerance, while the second is unbounded and must give no result.
 */
#include "geometry/volume.h"

#include "small_decks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

struct Solid {
  const char* what;
  std::string cell, surfaces, data;
  double volume; // closed form, cm3
};

class Volumes : public ::testing::TestWithParam<Solid> {};

TEST_P(Volumes, LineTracedVolumeMatchesTheClosedForm) {
  const Solid& s = GetParam();
  const Model m = smallDeck("1 0 " + s.cell + "\n2 0 #1\n", s.surfaces, s.data);
  VolumeOptions options;
  options.relativeError = 2e-3;
  const std::optional<VolumeEstimate> v = measureVolume(m, 0, options);
  ASSERT_TRUE(v) << s.what;
  EXPECT_LT(v->sigma, 3e-3 * s.volume) << s.what;
  EXPECT_NEAR(v->volume, s.volume, 4 * v->sigma + 1e-3 * s.volume) << s.what;
  // The rest of space has no bounds.
  EXPECT_FALSE(measureVolume(m, 1, options)) << s.what;
}

const double pi = std::acos(-1.0);

// The closed forms follow from the cards. For the cone, r^2 = 0.25 (z - 4)^2 gives radius 2 at z =
// 0 and 1 at z = 2, hence pi * 2 / 3 * (4 + 2 + 1).
INSTANTIATE_TEST_SUITE_P(
    ClosedForms, Volumes,
    ::testing::Values(
        Solid{"sphere", "-1", "1 s 1 2 3 2\n", "", 4 * pi * 8 / 3},
        Solid{"cylinder slab", "-1 2 -3", "1 cz 1\n2 pz 0\n3 pz 3\n", "", 3 * pi},
        Solid{"ellipsoid", "-1", "1 sq 1 4 9 0 0 0 -1 0 0 0\n", "", 4 * pi / 3 / 6},
        Solid{"turned ellipsoid", "-1", "1 1 sq 1 4 9 0 0 0 -1 0 0 0\n",
              "*tr1 1 2 3 30 60 90 120 30 90 90 90 0\n", 4 * pi / 3 / 6},
        Solid{"elliptic torus", "-1", "1 tz 0 0 0 5 1 2\n", "", 2 * pi* pi * 5 * 1 * 2},
        Solid{"half a torus", "-1 2", "1 tx 0 0 0 3 0.5 1\n2 py 0\n", "", pi* pi * 3 * 0.5},
        Solid{"cone frustum", "-1 2 -3", "1 kz 4 0.25 -1\n2 pz 0\n3 pz 2\n", "",
              pi * 2 / 3 * (4 + 2 + 1)}));

} // namespace
