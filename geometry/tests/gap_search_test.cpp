/*
 * Builds small decks with a known gap, overlap or neither, and compares what findGapsAndOverlaps
 * returns with volumes worked out by hand. A finding with no cells is a gap, and one with several
 * is the region they share. The last test runs the search on the full default deck, where a single
 * tiny overlap is expected.
 */
#include "geometry/gap_search.h"

#include "geometry/deck_reader.h"
#include "small_decks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

// Findings hold positions in m.cells, so they are turned into deck numbers before being compared.
std::vector<int> numbers(const Model& m, const std::vector<int>& cells) {
  std::vector<int> out;
  for (int c : cells)
    out.push_back(m.cells[c].number);
  return out;
}

const double pi = std::acos(-1.0);
// The slice 0 < z < 1 of a sphere of radius 5 about the origin.
const double kSlice = pi * (25 - 1.0 / 3);

// Points with z between 0 and 1 fail both -3 and 4, and cell 3 lies outside the sphere, so no cell
// claims the slice. Its volume is pi times the integral of 25 - z*z, about 77.5, and the search
// may be off by 1%.
TEST(GapSearch, FindsADeliberateGapWithItsVolume) {
  // Inside the sphere: cell 1 below z = 0, cell 2 above z = 1.
  const Model m = smallDeck("1 0 -1 -3\n2 0 -1 4\n3 0 1\n", "1 so 5\n3 pz 0\n4 pz 1\n");
  const std::vector<GapOrOverlap> found = findGapsAndOverlaps(m, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].cells.empty());
  EXPECT_NEAR(found[0].volume, kSlice, 0.01 * kSlice);
  EXPECT_GT(found[0].point.z, 0);
  EXPECT_LT(found[0].point.z, 1);
}

TEST(GapSearch, FindsADeliberateOverlapWithItsVolume) {
  const Model m = smallDeck("1 0 -1 -4\n2 0 -1 3\n3 0 1\n", "1 so 5\n3 pz 0\n4 pz 1\n");
  const std::vector<GapOrOverlap> found = findGapsAndOverlaps(m, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(numbers(m, found[0].cells), (std::vector<int>{1, 2}));
  EXPECT_NEAR(found[0].volume, kSlice, 0.01 * kSlice);
}

// Along x the wall between the ellipsoids runs from 1 to about 1.01, and it is thinner along y and
// z.
TEST(GapSearch, NestedShellsAreClean) {
  // Thin walls: the sign patterns inside and outside both walls at once
  // cannot occur and must not be reported.
  const Model m = smallDeck("1 0 -1\n2 0 1 -2\n3 0 2 -3\n4 0 3\n",
                            "1 sq 1 4 9 0 0 0 -1 0 0 0\n2 sq 1 4 9 0 0 0 -1.02 0 0 0\n"
                            "3 so 3\n");
  EXPECT_TRUE(findGapsAndOverlaps(m, {}).empty());
}

TEST(GapSearch, UnboundedGap) {
  const Model m = smallDeck("1 0 -1\n", "1 so 5\n");
  const std::vector<GapOrOverlap> found = findGapsAndOverlaps(m, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(std::isinf(found[0].volume));
}

TEST(GapSearch, DefaultDeckHasOnlyTheEsophagusSpineSliver) {
  const Model m = readDeck(DEFAULT_DECK);
  GapSearchOptions options;
  options.linesPerAxis = 100;
  const std::vector<GapOrOverlap> found = findGapsAndOverlaps(m, options);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(numbers(m, found[0].cells), (std::vector<int>{18, 41}));
  EXPECT_GT(found[0].volume, 5e-6);
  EXPECT_LT(found[0].volume, 1e-4);
  EXPECT_LT(norm(found[0].point - Vec3{0.41, 3.06, 42.01}), 0.3);
}

} // namespace
