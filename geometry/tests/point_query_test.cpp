#include "geometry/point_query.h"

#include "../src/point_locator.h"
#include "geometry/deck_reader.h"
#include "small_decks.h"

#include <gtest/gtest.h>

#include <random>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

const Model& defaultDeck() {
  static const Model model = readDeck(DEFAULT_DECK);
  return model;
}

std::vector<int> numbersAt(const Model& m, Vec3 p) {
  std::vector<int> numbers;
  for (int c : cellsAt(m, p))
    numbers.push_back(m.cells[c].number);
  return numbers;
}

// The cells holding the point, each cell's region evaluated on its own.
std::vector<int> directly(const Model& m, Vec3 p) {
  std::vector<int> cells;
  for (std::size_t c = 0; c < m.cells.size(); ++c)
    if (cellContains(m, static_cast<int>(c), p))
      cells.push_back(static_cast<int>(c));
  return cells;
}

// Two nested spheres in a box; cell 3 is the shell by complement, cell 4
// the box minus a union by a complemented group.
const char* kNested = "1 0 -1\n"
                      "2 0 -2 #1\n"
                      "3 0 -3 #(-2)\n"
                      "4 0 -4 #(-3:5)\n"
                      "5 0 4\n";

TEST(CellsAt, NestedComplements) {
  const Model m = smallDeck(kNested, "1 so 1\n2 so 2\n3 so 3\n4 so 10\n5 pz 8\n");
  struct Case {
    Vec3 p;
    std::vector<int> cells;
  };
  for (const Case& c : {Case{{0, 0, 0.5}, {1}}, Case{{1.5, 0, 0}, {2}}, Case{{0, -2.5, 0}, {3}},
                        Case{{0, 0, 5}, {4}}, Case{{0, 0, 9.5}, {}}, Case{{0, 0, 11}, {5}},
                        Case{{0, 0, 0.999999}, {1}}, Case{{0, 0, 1.000001}, {2}}})
    EXPECT_EQ(numbersAt(m, c.p), c.cells) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(CellsAt, FindsADeliberateGapAndOverlap) {
  // Inside the sphere, cell 1 holds -1 < z < 1.5 and cell 2 z > 1: they
  // overlap between 1 and 1.5, and below z = -1 nothing holds the sphere.
  const Model m =
      smallDeck("1 0 -1 -2 3\n2 0 -4 5\n3 0 2 4\n", "1 pz 1.5\n2 so 5\n3 pz -1\n4 so 5\n5 pz 1\n");
  EXPECT_EQ(numbersAt(m, {0, 0, 1.2}), (std::vector<int>{1, 2}));
  EXPECT_EQ(numbersAt(m, {0, 0, -2}), (std::vector<int>{}));
  EXPECT_EQ(numbersAt(m, {0, 0, 3}), (std::vector<int>{2}));
  EXPECT_EQ(numbersAt(m, {0, 0, 0}), (std::vector<int>{1}));
}

TEST(CellsAt, DefaultDeckOrgans) {
  const Model& m = defaultDeck();
  struct Case {
    Vec3 p;
    int cell;
  };
  for (const Case& c : {Case{{0, 0, 35}, 47},      // pancreas
                        Case{{-100, 0, -79.5}, 1}, // the source sphere
                        Case{{-100, 0, -78.5}, 5}, // air
                        Case{{500, 0, 0}, 65},     // outside the world box
                        Case{{0, 0, 91.45}, 17},   // brain
                        Case{{8, -4, 35}, 12},     // stomach contents
                        Case{{0, 5.5, 50}, 41},    // spine
                        Case{{-8.5, 0, 50}, 8},    // right lung
                        Case{{0, 0, -40}, 5},      // between the legs
                        Case{{10, 0, -40}, 4}})    // left leg
    EXPECT_EQ(numbersAt(m, c.p), std::vector<int>{c.cell}) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(CellsAt, LocatorAgreesWithDirectEvaluation) {
  const Model& m = defaultDeck();
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> x(-22, 22), y(-12, 12), z(-82, 100), far(-460, 460);
  std::vector<Vec3> points;
  for (int i = 0; i < 20000; ++i)
    points.push_back({x(random), y(random), z(random)});
  for (int i = 0; i < 2000; ++i)
    points.push_back({far(random), far(random), far(random)});
  const std::vector<std::vector<int>> batch = cellsAt(m, points);
  for (std::size_t i = 0; i < points.size(); ++i)
    ASSERT_EQ(batch[i], directly(m, points[i]))
        << points[i].x << " " << points[i].y << " " << points[i].z;
}

// 300 concentric shells 1 mm apart: the full octree would take gigabytes
// (its leaves must part surfaces 1 mm apart all through a ball of 30 cm).
// The tree stops growing at its limit and its last boxes evaluate their
// cells directly, so points still land in the right shell.
TEST(CellsAt, ManyNestedShellsStayWithinTheLocatorsLimit) {
  constexpr int kShells = 300;
  std::string deck = "nested shells\n1 0 -1 imp:p=1\n";
  for (int i = 2; i <= kShells; ++i)
    deck +=
        std::to_string(i) + " 0 " + std::to_string(i - 1) + " -" + std::to_string(i) + " imp:p=1\n";
  deck += std::to_string(kShells + 1) + " 0 " + std::to_string(kShells) + " imp:p=0\n\n";
  for (int i = 1; i <= kShells; ++i)
    deck +=
        std::to_string(i) + " so " + std::to_string(i / 10) + "." + std::to_string(i % 10) + "\n";
  const Model m = parseDeck(deck + "\n", "nested.i");
  const PointLocator locator(m);
  EXPECT_LE(locator.bytes().size(), 2 * locatorByteLimit(m));
  // Shell n lies between radii (n - 1) / 10 and n / 10 cm.
  const struct {
    double radius;
    int cell;
  } cases[] = {{0.05, 1}, {1.55, 16}, {15.05, 151}, {22.47, 225}, {29.95, 300}, {30.5, 301}};
  const Vec3 directions[] = {{1, 0, 0}, {0, -1, 0}, {0.6, 0, 0.8}, {-0.48, 0.6, -0.64}};
  std::vector<int> cells;
  for (const auto& c : cases)
    for (const Vec3& d : directions) {
      locator.cellsAt(c.radius * d, cells);
      ASSERT_EQ(cells.size(), 1u) << c.radius;
      EXPECT_EQ(m.cells[cells[0]].number, c.cell) << c.radius;
    }
}

} // namespace
