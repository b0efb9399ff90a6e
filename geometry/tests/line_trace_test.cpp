#include "geometry/line_trace.h"

#include "geometry/deck_reader.h"
#include "small_decks.h"

#include <gtest/gtest.h>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

std::vector<int> numbers(const Model& m, const std::vector<int>& cells) {
  std::vector<int> out;
  for (int c : cells)
    out.push_back(m.cells[c].number);
  return out;
}

TEST(TraceLine, SphereSegmentsAreExact) {
  const Model m = smallDeck("1 0 -1\n2 0 1 -2\n3 0 2\n", "1 s 1 2 3 2\n2 so 50\n");
  const std::vector<Segment> s = traceLine(m, {-10, 2, 3}, {1, 0, 0}, 20);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_DOUBLE_EQ(s[0].start, 0);
  EXPECT_NEAR(s[0].end, 9, 1e-12);
  EXPECT_NEAR(s[1].end, 13, 1e-12);
  EXPECT_DOUBLE_EQ(s[2].end, 20);
  EXPECT_EQ(numbers(m, s[1].cells), std::vector<int>{1});
  EXPECT_EQ(numbers(m, s[2].cells), std::vector<int>{2});
}

TEST(TraceLine, TorusThroughBothHoles) {
  // A torus about z (major radius 5, tube 1 by 2) and a line in its plane
  // through the middle: tube, hole, tube. A line along the axis meets only
  // the hole; a slanted one grazing the tube's top gets two close crossings.
  const Model m = smallDeck("1 0 -1\n2 0 1\n", "1 tz 0 0 0 5 1 2\n");
  const std::vector<Segment> across = traceLine(m, {-10, 0, 0}, {1, 0, 0}, 20);
  ASSERT_EQ(across.size(), 5u);
  const double expected[] = {3, 7, 13, 17};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(across[i].end, expected[i], 1e-9);
  EXPECT_EQ(numbers(m, across[1].cells), std::vector<int>{1});
  EXPECT_EQ(numbers(m, across[2].cells), std::vector<int>{2});

  EXPECT_EQ(traceLine(m, {0, 0, -10}, {0, 0, 1}, 20).size(), 1u);

  // z = 0.999 over the tube top at x = 5: u^2 = 0.998, (rho - 5)^2 < 4 * 0.002001.
  const std::vector<Segment> graze = traceLine(m, {-10, 0, 0.999}, {1, 0, 0}, 20);
  ASSERT_EQ(graze.size(), 5u);
  const double half = 2 * std::sqrt(1 - 0.999 * 0.999);
  EXPECT_NEAR(graze[1].end - graze[1].start, 2 * half, 1e-9);
  EXPECT_NEAR(graze[0].end, 10 - 5 - half, 1e-9);

  // A slanted line through the tube on both sides and the hole.
  const Vec3 d = unit({1, 0.2, 0.1});
  double inside = 0;
  for (const Segment& seg : traceLine(m, Vec3{0, 0, 0} - 10 * d, d, 20))
    if (numbers(m, seg.cells) == std::vector<int>{1})
      inside += seg.end - seg.start;
  EXPECT_GT(inside, 0);
}

TEST(TraceLine, DefaultDeckHasNoGapUpTheBody) {
  const Model m = readDeck(DEFAULT_DECK);
  const std::vector<Segment> s = traceLine(m, {0.5, 0.5, -100}, {0, 0, 1}, 220);
  ASSERT_GT(s.size(), 10u);
  double previous = 0;
  for (const Segment& seg : s) {
    EXPECT_DOUBLE_EQ(seg.start, previous);
    EXPECT_EQ(seg.cells.size(), 1u) << "at " << seg.start;
    previous = seg.end;
  }
  EXPECT_DOUBLE_EQ(previous, 220);
  EXPECT_EQ(m.cells[s.front().cells[0]].number, 5);
}

} // namespace
