/*
 * Checks the sign and the line crossings of surfaces read from cards, then the sign over a box and
 * the root finder for quartics. Each card goes through the deck parser in a one-cell deck, so
 * parsing, transformation and evaluation are tested together. The expected points and directions
 * are worked out by hand from the card's equation, with the negative side as the inside.
 */
#include "geometry/surface.h"

#include "../src/polynomial.h"
#include "small_decks.h"

#include <gtest/gtest.h>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

// A surface card, a point on it and the direction towards its positive side.
struct OnSurface {
  // With a transformation in `data`, the text starts with that card's number: "1 px 2" is px 2
  // under tr1.
  std::string card; // the surface card of surface 1, after the number
  // The point must lie on the surface to well within the 1e-6 step of the test; `outward` may have
  // any length but zero, as it is normalized there.
  Vec3 point, outward;
  std::string data = ""; // transformation cards
};

class SurfaceKinds : public ::testing::TestWithParam<OnSurface> {};

TEST_P(SurfaceKinds, NegativeJustInsidePositiveJustOutside) {
  const OnSurface& c = GetParam();
  const Model m = smallDeck("1 0 -1\n", "1 " + c.card + "\n", c.data);
  const Surface& s = m.surfaces[0];
  const Vec3 n = unit(c.outward);
  EXPECT_LT(s.value(c.point - 1e-6 * n), 0) << c.card;
  EXPECT_GT(s.value(c.point + 1e-6 * n), 0) << c.card;
  // A line along the normal crosses the surface exactly at the point.
  std::vector<double> t;
  // The line starts 0.01 before the point, so the crossing is at t = 0.01. The short range keeps
  // other crossings out: for so 2 the far side of the sphere is at t = -3.99.
  surfaceCrossings(s, c.point - 0.01 * n, n, 0, 0.02, t);
  ASSERT_EQ(t.size(), 1u) << c.card;
  EXPECT_NEAR(t[0], 0.01, 1e-9) << c.card;
}

// Shift by 10 along x, then the rows of the rotation: x' = y, y' = -(x - 10), z' = z. The
// ellipsoid x'^2 + 4y'^2 + z'^2 = 4 thus passes through main (11, 0, 0), where y' = -1, and (10,
// 2, 0), where x' = 2.
const char* kTr = "tr1 10 0 0 0 1 0 -1 0 0 0 0 1\n";

// Outward means towards positive values, not away from the origin. On tz 0 0 0 5 1 2 the tube
// spans 3 to 7 from the axis, so at (0, 3, 0) outward points to the axis, into the hole. On a cone
// it points away from the cone's axis.
INSTANTIATE_TEST_SUITE_P(
    Cards, SurfaceKinds,
    ::testing::Values(
        OnSurface{"p 1 1 0 2", {1, 1, 0}, {1, 1, 0}},
        OnSurface{"p 0 0 0 1 0 0 0 1 0", {0.3, 0.3, 0}, {0, 0, 1}},
        OnSurface{"p 0 0 2 0 1 2 1 0 2", {0.3, 0.3, 2}, {0, 0, 1}}, // origin negative
        OnSurface{"px 3", {3, 0, 0}, {1, 0, 0}}, OnSurface{"py -2", {0, -2, 5}, {0, 1, 0}},
        OnSurface{"pz 4", {1, 2, 4}, {0, 0, 1}}, OnSurface{"so 2", {2, 0, 0}, {1, 0, 0}},
        OnSurface{"s 1 2 3 0.5", {1.5, 2, 3}, {1, 0, 0}}, OnSurface{"sx 4 1", {4, 0, 1}, {0, 0, 1}},
        OnSurface{"sy 4 1", {1, 4, 0}, {1, 0, 0}}, OnSurface{"sz 4 1", {0, 1, 4}, {0, 1, 0}},
        OnSurface{"c/x 1 2 0.5", {7, 1.5, 2}, {0, 1, 0}},
        OnSurface{"c/y 1 2 0.5", {1.5, 9, 2}, {1, 0, 0}},
        OnSurface{"c/z 1 2 0.5", {1, 2.5, 5}, {0, 1, 0}}, OnSurface{"cx 1", {3, 0, 1}, {0, 0, 1}},
        OnSurface{"cy 1", {1, 3, 0}, {1, 0, 0}}, OnSurface{"cz 1", {0, -1, 3}, {0, -1, 0}},
        OnSurface{"k/z 0 0 1 1", {1, 0, 2}, {1, 0, -1}},
        OnSurface{"k/z 0 0 1 1 -1", {1, 0, 0}, {1, 0, 1}},
        OnSurface{"k/x 1 1 1 4", {2, 1, 3}, {-2, 0, 1}},
        OnSurface{"k/y 0 1 0 1", {1, 2, 0}, {1, -1, 0}},
        OnSurface{"kx 2 0.25", {4, 1, 0}, {-1, 2, 0}}, OnSurface{"ky 0 1 1", {0, 2, 2}, {0, -1, 1}},
        OnSurface{"kz 0 1", {0, 1, 1}, {0, 1, -1}},
        OnSurface{"sq 1 4 9 0 0 0 -1 1 0 0", {1, 0.5, 0}, {0, 1, 0}},
        OnSurface{"sq 1 1 0 0 0 1 0 0 0 0", {0, 0, 0}, {0, 0, 1}}, // x^2 + y^2 + 2z = 0
        OnSurface{"gq 1 1 0 0 0 0 0 0 0 -4", {2, 0, 0}, {1, 0, 0}},
        OnSurface{"gq 0 0 0 1 0 0 0 0 0 -1", {1, 1, 0}, {1, 1, 0}}, // xy = 1
        OnSurface{"gq 0 0 0 0 0 0 1 0 0 -1", {1, 5, 5}, {1, 0, 0}}, // x = 1
        OnSurface{"tz 0 0 0 5 1 2", {7, 0, 0}, {1, 0, 0}},
        OnSurface{"tz 0 0 0 5 1 2", {0, 3, 0}, {0, -1, 0}},
        OnSurface{"tz 0 0 0 5 1 2", {5, 0, 1}, {0, 0, 1}},
        OnSurface{"tx 1 0 0 3 1 1", {1, 4, 0}, {0, 1, 0}},
        OnSurface{"tx 1 0 0 3 1 1", {2, 0, 3}, {1, 0, 0}},
        OnSurface{"ty 0 2 0 3 0.5 1", {0, 2, 4}, {0, 0, 1}},
        OnSurface{"ty 0 2 0 3 0.5 1", {3, 2.5, 0}, {0, 1, 0}},
        // Transformed: x' is the main y axis, y' the main -x, origin at x = 10.
        OnSurface{"1 px 2", {10, 2, 0}, {0, 1, 0}, kTr},
        OnSurface{"1 px 2", {10, 2, 0}, {0, 1, 0}, "*tr1 10 0 0 90 0 90 180 90 90 90 90 0\n"},
        OnSurface{"1 px 2", {10, 2, 0}, {0, 1, 0}, "tr1 0 -10 0 0 1 0 -1 0 0 0 0 1 -1\n"},
        OnSurface{"1 px 2", {10, 2, 0}, {0, 1, 0}, "tr1 10 0 0 0 1 0 -1 0 0\n"},
        OnSurface{"1 sq 1 4 1 0 0 0 -4 0 0 0", {11, 0, 0}, {1, 0, 0}, kTr},
        OnSurface{"1 sq 1 4 1 0 0 0 -4 0 0 0", {10, 2, 0}, {0, 1, 0}, kTr},
        OnSurface{"1 c/z 0 1 0.5", {9, 0.5, 0}, {0, 1, 0}, kTr}, // axis at main x = 9
        OnSurface{"1 tx 0 0 0 3 1 1", {10, 0, 4}, {0, 0, 1}, kTr}));

// The last entry, -1, keeps the nappe below the apex at z = 1. The two-sided cone's equation is
// negative at (0, 0, 2) too, so the sign there must be corrected.
TEST(SurfaceKinds, OneNappeConeLeavesTheOtherSidePositive) {
  const Model m = smallDeck("1 0 -1\n", "1 k/z 0 0 1 1 -1\n");
  EXPECT_GT(m.surfaces[0].value({0, 0, 2}), 0); // inside the upper nappe
  EXPECT_LT(m.surfaces[0].value({0, 0, 0}), 0); // inside the lower one
  std::vector<double> t;
  // At z = 3 the mirror nappe has radius 2, and its equation alone would give crossings at t = 3
  // and 7.
  surfaceCrossings(m.surfaces[0], {-5, 0, 3}, {1, 0, 0}, 0, 10, t);
  EXPECT_TRUE(t.empty()); // the upper nappe is no surface
}

// A nonzero result claims that the whole box is on that side. The first box stays close to the
// middle of the tube; the second is at most 1.42 from the axis, well short of the tube's inner
// edge at 3.
TEST(SurfaceKinds, SignOverBoxIsNeverWrong) {
  const Model m = smallDeck("1 0 -1\n", "1 tz 0 0 0 5 1 2\n");
  const Surface& s = m.surfaces[0];
  EXPECT_EQ(signOverBox(s, {{4.5, -0.1, -0.1}, {5.5, 0.1, 0.1}}), -1);
  EXPECT_EQ(signOverBox(s, {{-1, -1, -1}, {1, 1, 1}}), 1); // the hole
  // The box straddles the outer edge at x = 7, so neither sign would hold.
  EXPECT_EQ(signOverBox(s, {{6.5, -1, -1}, {7.5, 1, 1}}), 0);
}

TEST(Polynomial, QuarticRootsEvenWhenClose) {
  struct Case {
    std::vector<double> roots;
  };
  for (const Case& c : {Case{{1, 2, 3, 4}}, Case{{-3, 1, 1.000001, 5}}, Case{{-1e-3, 1e-3, 2, 30}},
                        Case{{0.5, 0.50001, 0.7, 0.70001}}}) {
    // Coefficients of the product of (t - r).
    double p[5] = {1, 0, 0, 0, 0};
    int degree = 0;
    for (double r : c.roots) {
      // p[i] is the coefficient of t^i. Going down from the top, p[i - 1] is still the old value
      // when it is used. Roots 1 and 2 give {-1, 1}, then {2, -3, 1}.
      for (int i = degree + 1; i > 0; --i)
        p[i] = p[i - 1] - r * p[i];
      p[0] = -r * p[0];
      ++degree;
    }
    std::vector<double> found;
    realRoots(p, 4, -10, 40, found);
    // The loop below reads four roots by index, and expects them in ascending order as the cases
    // list them.
    ASSERT_EQ(found.size(), 4u) << c.roots[0];
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(found[i], c.roots[i], 1e-9 * (1 + std::abs(c.roots[i])));
  }
}

} // namespace
