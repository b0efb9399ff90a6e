#include "geometry/tracking.h"

#include "geometry/deck_reader.h"
#include "geometry/line_trace.h"
#include "small_decks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

using namespace geometry;
using geometry_testing::smallDeck;

namespace {

// One boundary met along a flight: where (distance from the start), the
// surface crossed and the cell entered, by their numbers on the cards
// (cell 0: lost).
struct Step {
  double at;
  int surface, cell;
};

std::string show(const std::vector<Step>& steps) {
  std::ostringstream out;
  for (const Step& s : steps)
    out << " (" << s.at << " s" << s.surface << " -> c" << s.cell << ")";
  return out.str();
}

// Follows the ray from cell to cell as the transport does: the point moved
// to each crossing, the surface crossed passed to the next query. With a
// flight length, the particle stops after each such flight within a cell
// (a collision that changes nothing) and goes on from there.
std::vector<Step> walk(const Tracker& tracker, Vec3 start, Vec3 direction, double length,
                       int maxSteps = 50, double flight = std::numeric_limits<double>::infinity()) {
  const Model& m = tracker.model();
  std::vector<Step> steps;
  int cell = tracker.cellAt(start);
  double at = 0;
  int onSurface = -1;
  for (int flights = 0;
       cell >= 0 && static_cast<int>(steps.size()) < maxSteps && flights < 100 * maxSteps;
       ++flights) {
    const Vec3 p = start + at * direction;
    const Tracker::Crossing c = tracker.distanceToBoundary(cell, p, direction, onSurface, flight);
    if (c.surface < 0) {
      if (std::isinf(flight) || at + flight > length)
        break;
      at += flight;
      onSurface = -1;
      continue;
    }
    if (at + c.distance > length)
      break;
    at += c.distance;
    cell = tracker.cellEntered(cell, c.surface, start + at * direction, direction);
    onSurface = c.surface;
    steps.push_back({at, m.surfaces[c.surface].number, cell >= 0 ? m.cells[cell].number : 0});
  }
  return steps;
}

struct RayCase {
  const char* name;
  std::string cells, surfaces, data;
  Vec3 start, direction;
  int startCell; // its number
  std::vector<Step> steps;
};

void PrintTo(const RayCase& c, std::ostream* out) {
  *out << c.name;
}

class HandWorkedRays : public ::testing::TestWithParam<RayCase> {};

TEST_P(HandWorkedRays, CrossingsAndCellsEntered) {
  const RayCase& c = GetParam();
  const Model m = smallDeck(c.cells, c.surfaces, c.data);
  const Tracker tracker(m);
  const int start = tracker.cellAt(c.start);
  ASSERT_GE(start, 0);
  EXPECT_EQ(m.cells[start].number, c.startCell);
  const std::vector<Step> steps = walk(tracker, c.start, unit(c.direction), 1e6);
  ASSERT_EQ(steps.size(), c.steps.size()) << show(steps);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_NEAR(steps[i].at, c.steps[i].at, 1e-9) << "step " << i << show(steps);
    EXPECT_EQ(steps[i].surface, c.steps[i].surface) << "step " << i << show(steps);
    EXPECT_EQ(steps[i].cell, c.steps[i].cell) << "step " << i << show(steps);
  }
}

const std::string kNestedCells = "1 0 -1\n2 0 1 -2\n3 0 2\n";
const std::string kNestedSurfaces = "1 so 1\n2 so 3\n";
const std::string kBoxCells = "1 0 -1 2 -3 4 -5 6\n2 0 1:-2:3:-4:5:-6\n";
const std::string kBoxSurfaces = "1 px 1\n2 px -1\n3 py 2\n4 py -2\n5 pz 3\n6 pz -3\n";
const std::string kCanCells = "1 0 -1 2 -3\n2 0 1:-2:3\n";
const std::string kCanSurfaces = "1 cz 2\n2 pz 0\n3 pz 10\n";
// A cylinder of radius 2 about the primed z axis, which is the main frame's
// -x axis moved to y = 3; its end planes z' = +-4 are x = -+4.
const std::string kTrData = "tr1 0 3 0 0 0 1 0 1 0 -1 0 0\n";
const double kRoot8 = std::sqrt(8.0);

INSTANTIATE_TEST_SUITE_P(
    Decks, HandWorkedRays,
    ::testing::Values(RayCase{"NestedSpheresOutward",
                              kNestedCells,
                              kNestedSurfaces,
                              "",
                              {0, 0, 0},
                              {1, 0, 0},
                              1,
                              {{1, 1, 2}, {3, 2, 3}}},
                      RayCase{"NestedSpheresThrough",
                              kNestedCells,
                              kNestedSurfaces,
                              "",
                              {-5, 0, 0},
                              {1, 0, 0},
                              3,
                              {{2, 2, 2}, {4, 1, 1}, {6, 1, 2}, {8, 2, 3}}},
                      // Tangent to the inner sphere at (0, 1, 0): the touch is no crossing.
                      RayCase{"TangentToSphere",
                              kNestedCells,
                              kNestedSurfaces,
                              "",
                              {-2, 1, 0},
                              {1, 0, 0},
                              2,
                              {{2 + kRoot8, 2, 3}}},
                      // Along the diagonal of the xy plane, out through x = 1 at t = sqrt 2.
                      RayCase{"BoxDiagonal",
                              kBoxCells,
                              kBoxSurfaces,
                              "",
                              {0, 0, 0},
                              {1, 1, 0},
                              1,
                              {{std::sqrt(2.0), 1, 2}}},
                      RayCase{"BoxThrough",
                              kBoxCells,
                              kBoxSurfaces,
                              "",
                              {-3, 0.5, 0},
                              {1, 0, 0},
                              2,
                              {{2, 2, 1}, {4, 1, 2}}},
                      // Outside the box at y = 5 the planes x = -+1 change nothing.
                      RayCase{
                          "BoxMissed", kBoxCells, kBoxSurfaces, "", {-3, 5, 0}, {1, 0, 0}, 2, {}},
                      RayCase{"CylinderSide",
                              kCanCells,
                              kCanSurfaces,
                              "",
                              {0, 0, 1},
                              {0.6, 0, 0.8},
                              1,
                              {{2 / 0.6, 1, 2}}},
                      RayCase{"CylinderEnds",
                              kCanCells,
                              kCanSurfaces,
                              "",
                              {1, 0, -5},
                              {0, 0, 1},
                              2,
                              {{5, 2, 1}, {15, 3, 2}}},
                      // Torus about z, A = 5, B = 1 (along z), C = 2: tube, hole, tube.
                      RayCase{"TorusAcross",
                              "1 0 -1\n2 0 1\n",
                              "1 tz 0 0 0 5 1 2\n",
                              "",
                              {-10, 0, 0},
                              {1, 0, 0},
                              2,
                              {{3, 1, 1}, {7, 1, 2}, {13, 1, 1}, {17, 1, 2}}},
                      RayCase{"TransformedCylinderSide",
                              "1 0 -1 -2 3\n2 0 1:2:-3\n",
                              "1 1 cz 2\n2 1 pz 4\n3 1 pz -4\n",
                              kTrData,
                              {0, 3, 0},
                              {0, 1, 0},
                              1,
                              {{2, 1, 2}}},
                      RayCase{"TransformedCylinderAlong",
                              "1 0 -1 -2 3\n2 0 1:2:-3\n",
                              "1 1 cz 2\n2 1 pz 4\n3 1 pz -4\n",
                              kTrData,
                              {-10, 3, 1},
                              {1, 0, 0},
                              2,
                              {{6, 2, 1}, {14, 3, 2}}},
                      // Two spheres of radius 3 about x = -+2 joined: entered at x = -5,
                      // left at x = 5; the inner crossings at x = -+1 are inside the union.
                      RayCase{"UnionOfSpheres",
                              "1 0 -1:-2\n2 0 1 2\n",
                              "1 s -2 0 0 3\n2 s 2 0 0 3\n",
                              "",
                              {-10, 0, 0},
                              {1, 0, 0},
                              2,
                              {{5, 1, 1}, {15, 2, 2}}},
                      // A shell made by "#1": cell 2 depends on surface 1 through cell 1.
                      RayCase{"CellComplement",
                              "1 0 -1\n2 0 -2 #1\n3 0 2\n",
                              kNestedSurfaces,
                              "",
                              {-5, 0, 0},
                              {1, 0, 0},
                              3,
                              {{2, 2, 2}, {4, 1, 1}, {6, 1, 2}, {8, 2, 3}}},
                      RayCase{"RegionComplement",
                              "1 0 -1\n2 0 -2 #(-1)\n3 0 #(-2)\n",
                              kNestedSurfaces,
                              "",
                              {-5, 0, 0},
                              {1, 0, 0},
                              3,
                              {{2, 2, 2}, {4, 1, 1}, {6, 1, 2}, {8, 2, 3}}}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(Tracker, StartingOnASurface) {
  const Model m = smallDeck(kNestedCells, kNestedSurfaces);
  const Tracker tracker(m);
  // On the inner sphere at (1, 0, 0), just crossed outward into cell 2, or
  // inward into cell 1; with the surface named and without.
  for (int onSurface : {0, -1}) {
    const Tracker::Crossing out = tracker.distanceToBoundary(1, {1, 0, 0}, {1, 0, 0}, onSurface);
    EXPECT_EQ(out.surface, 1);
    EXPECT_NEAR(out.distance, 2, 1e-12);
  }
  const Tracker::Crossing in = tracker.distanceToBoundary(0, {1, 0, 0}, {-1, 0, 0}, 0);
  EXPECT_EQ(in.surface, 0);
  EXPECT_NEAR(in.distance, 2, 1e-12);
  // Entering from the surface point itself: the side is the direction's.
  EXPECT_EQ(tracker.cellEntered(0, 0, {1, 0, 0}, {1, 0, 0}), 1);
  EXPECT_EQ(tracker.cellEntered(1, 0, {1, 0, 0}, {-1, 0, 0}), 0);
}

TEST(Tracker, FlightsEndingBeforeTheBoundary) {
  // A flight shorter than the way to the boundary meets none; one longer
  // meets it where it is (a plain cell, and the union of two spheres).
  const Model nested = smallDeck(kNestedCells, kNestedSurfaces);
  const Model joined = smallDeck("1 0 -1:-2\n2 0 1 2\n", "1 s -2 0 0 3\n2 s 2 0 0 3\n");
  const struct {
    const Model* model;
    int cell;
    Vec3 start;
    double flight, distance;
    int surface;
  } cases[] = {
      {&nested, 0, {0, 0, 0}, 0.5, INFINITY, -1},  {&nested, 0, {0, 0, 0}, 1.5, 1, 0},
      {&nested, 1, {-2, 0, 0}, 0.9, INFINITY, -1}, {&nested, 1, {-2, 0, 0}, 1.1, 1, 0},
      {&joined, 0, {-4, 0, 0}, 8.5, INFINITY, -1}, {&joined, 0, {-4, 0, 0}, 9.5, 9, 1},
  };
  for (const auto& c : cases) {
    const Tracker tracker(*c.model);
    const Tracker::Crossing got =
        tracker.distanceToBoundary(c.cell, c.start, {1, 0, 0}, -1, c.flight);
    EXPECT_EQ(got.surface, c.surface) << c.flight;
    EXPECT_DOUBLE_EQ(got.distance, c.distance) << c.flight;
  }
}

TEST(Tracker, NoBoundaryAndLostParticles) {
  // Only a sphere: the outside is no cell.
  const Model m = smallDeck("1 0 -1\n", "1 so 2\n");
  const Tracker tracker(m);
  EXPECT_EQ(tracker.cellAt({3, 0, 0}), -1);
  const Tracker::Crossing c = tracker.distanceToBoundary(0, {0, 0, 0}, {0, 0, 1});
  EXPECT_EQ(c.surface, 0);
  EXPECT_NEAR(c.distance, 2, 1e-12);
  EXPECT_EQ(tracker.cellEntered(0, 0, {0, 0, 2}, {0, 0, 1}), -1);

  const Model open = smallDeck("1 0 -1\n2 0 1\n", "1 px 0\n");
  const Tracker half(open);
  const Tracker::Crossing none = half.distanceToBoundary(0, {-1, 0, 0}, {-1, 0, 0});
  EXPECT_EQ(none.surface, -1);
  EXPECT_TRUE(std::isinf(none.distance));
}

TEST(Tracker, CandidatesAndNeighboursFollowComplements) {
  const Model m =
      smallDeck("1 0 -1\n2 0 -2 #1\n3 0 2 #4\n4 0 -3\n", "1 so 1\n2 so 3\n3 s 5 0 0 0.5\n");
  const Tracker tracker(m);
  EXPECT_EQ(tracker.candidateSurfaces(1), (std::vector<int>{0, 1}));
  EXPECT_EQ(tracker.candidateSurfaces(2), (std::vector<int>{1, 2}));
  EXPECT_EQ(tracker.neighbourCells(0), (std::vector<int>{0, 1}));
  EXPECT_EQ(tracker.neighbourCells(2), (std::vector<int>{2, 3}));
}

TEST(Tracker, NormalsPointToThePositiveSide) {
  const Model m =
      smallDeck("1 0 -1 -2 -3\n2 0 1:2:3\n", "1 s 1 0 0 2\n2 tz 0 0 10 5 1 2\n3 1 px 0\n",
                "tr1 0 0 0 0 1 0 -1 0 0 0 0 1\n");
  const Tracker tracker(m);
  struct Case {
    int surface;
    Vec3 point, normal;
  } cases[] = {
      {0, {1, 2, 0}, {0, 1, 0}},
      {0, {1 + std::sqrt(2.0), 0, std::sqrt(2.0)}, {std::sqrt(0.5), 0, std::sqrt(0.5)}},
      // Outer equator of the tube (rho = A + C = 7), its top (z = 10 + B).
      {1, {7, 0, 10}, {1, 0, 0}},
      {1, {0, -5, 11}, {0, 0, 1}},
      // The primed x axis is the main frame's y: x' = 0 is the plane y = 0.
      {2, {3, 0, 4}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 n = tracker.normal(c.surface, c.point);
    EXPECT_NEAR(n.x, c.normal.x, 1e-12) << c.surface;
    EXPECT_NEAR(n.y, c.normal.y, 1e-12) << c.surface;
    EXPECT_NEAR(n.z, c.normal.z, 1e-12) << c.surface;
  }
}

// A line's cells as pieces (start, cell number), slivers shorter than
// 1e-5 cm left out and neighbours in the same cell joined. Slivers are
// rounding at a touch: the engine's cut may keep a zero-length piece at a
// tangent point, and a line through a double root (along x = 0 the legs'
// skins touch the z axis) gets two crossings some sqrt(epsilon) times the
// distance apart (1e-6 cm at 50 cm), a chord that is not there.
struct Piece {
  double start, end;
  int cell;
};

std::vector<Piece> joined(std::vector<Piece> pieces) {
  std::vector<Piece> out;
  for (const Piece& p : pieces) {
    if (p.end - p.start < 1e-5)
      continue;
    if (!out.empty() && out.back().cell == p.cell)
      out.back().end = p.end;
    else
      out.push_back(p);
  }
  return out;
}

std::vector<Piece> tracedPieces(const Model& m, Vec3 start, Vec3 d, double length) {
  std::vector<Piece> pieces;
  for (const Segment& s : traceLine(m, start, d, length))
    pieces.push_back({s.start, s.end, s.cells.size() == 1 ? m.cells[s.cells[0]].number : -1});
  return joined(pieces);
}

std::vector<Piece> trackedPieces(const Tracker& tracker, Vec3 start, Vec3 d, double length,
                                 double flight, const std::string& where) {
  const std::vector<Step> steps = walk(tracker, start, d, length, 1000, flight);
  const int first = tracker.cellAt(start);
  std::vector<Piece> pieces{{0, length, first >= 0 ? tracker.model().cells[first].number : 0}};
  for (const Step& s : steps) {
    // A crossing counts only where the cell changes.
    EXPECT_NE(s.cell, pieces.back().cell)
        << where << " at " << s.at << " across surface " << s.surface;
    pieces.back().end = s.at;
    pieces.push_back({s.at, length, s.cell});
  }
  return joined(pieces);
}

// The tracker's cells along the line against the engine's cut of the line
// at every surface crossing; the number of boundaries compared.
int expectSameCells(const Tracker& tracker, Vec3 start, Vec3 d, double length,
                    double flight = std::numeric_limits<double>::infinity()) {
  std::ostringstream where;
  where.precision(17);
  where << "from (" << start.x << ", " << start.y << ", " << start.z << ") along (" << d.x << ", "
        << d.y << ", " << d.z << ")";
  const std::vector<Piece> traced = tracedPieces(tracker.model(), start, d, length);
  const std::vector<Piece> tracked = trackedPieces(tracker, start, d, length, flight, where.str());
  auto list = [](const std::vector<Piece>& pieces) {
    std::ostringstream out;
    out.precision(12);
    for (const Piece& p : pieces)
      out << " [" << p.start << " c" << p.cell << "]";
    return out.str();
  };
  EXPECT_EQ(tracked.size(), traced.size())
      << where.str() << "\n tracked" << list(tracked) << "\n traced " << list(traced);
  if (tracked.size() != traced.size())
    return 0;
  for (std::size_t i = 0; i < traced.size(); ++i) {
    EXPECT_EQ(tracked[i].cell, traced[i].cell) << where.str() << " piece " << i;
    EXPECT_NEAR(tracked[i].start, traced[i].start, 1e-7) << where.str() << " piece " << i;
  }
  return static_cast<int>(traced.size()) - 1;
}

// Random flights through the phantom.
TEST(Tracker, PhantomRaysAgreeWithTraceLine) {
  const Model m = readDeck(DEFAULT_DECK);
  const Tracker tracker(m);
  std::mt19937_64 random(20270103);
  std::uniform_real_distribution<double> uniform(-1, 1);
  int boundaries = 0;
  for (int ray = 0; ray < 3000; ++ray) {
    // Starts in a box about the body, isotropic directions.
    const Vec3 start{25 * uniform(random), 15 * uniform(random), 100 * uniform(random) + 60};
    Vec3 d;
    do
      d = {uniform(random), uniform(random), uniform(random)};
    while (dot(d, d) > 1 || dot(d, d) < 1e-6);
    // To the boundaries, and in flights of 3.7 cm stopping inside cells.
    boundaries += expectSameCells(tracker, start, unit(d), 120);
    expectSameCells(tracker, start, unit(d), 120, 3.7);
  }
  EXPECT_GT(boundaries, 5000);
}

// Flights along the axes and diagonals from a grid, where the phantom's
// symmetric pieces meet and touch: along x at y = -6, z = -38 the line is
// tangent to the leg (gq 13: (x - 6.2)^2 + (y)^2 = 36 there), along x at y =
// 0, z = -70 it passes where the two legs' skins touch (circles of radius 3
// about x = -+3).
TEST(Tracker, PhantomRaysAlongAxesThroughTangentsAndTouches) {
  const Model m = readDeck(DEFAULT_DECK);
  const Tracker tracker(m);
  const Vec3 tangent{-30, -6, -38}, touch{-30, 0, -70};
  expectSameCells(tracker, tangent, {1, 0, 0}, 200);
  expectSameCells(tracker, touch, {1, 0, 0}, 200);
  const Vec3 directions[] = {{0, 0, 1},        {1, 0, 0},        {0, 1, 0},
                             unit({1, 1, 0}),  unit({0, 1, 1}),  unit({1, 0, 1}),
                             unit({-1, 1, 0}), unit({0, -1, 1}), unit({1, 0, -1})};
  int boundaries = 0;
  for (const Vec3& d : directions)
    for (int i = -20; i <= 20; i += 4)
      for (int j = -12; j <= 12; j += 4) {
        // A grid across the direction, 40 cm before the body.
        Vec3 start;
        if (d.x == 0 && d.y == 0)
          start = {double(i), double(j), -90};
        else if (d.y == 0 && d.z == 0)
          start = {-30, double(j), 4.0 * i + 10};
        else if (d.x == 0 && d.z == 0)
          start = {double(i), -20, 6.0 * j + 10};
        else
          start = Vec3{double(i), double(j), 3.0 * (i + j) + 10} - 40 * d;
        boundaries += expectSameCells(tracker, start, d, 200);
      }
  EXPECT_GT(boundaries, 2000);
}

// One tracker shared by several threads gives each the answers it gives
// one thread alone (its per-thread memory is not shared).
TEST(Tracker, ThreadsShareOneTracker) {
  const Model m = readDeck(DEFAULT_DECK);
  const Tracker tracker(m);
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<std::pair<Vec3, Vec3>> rays;
  while (rays.size() < 400) {
    const Vec3 d{uniform(random), uniform(random), uniform(random)};
    if (dot(d, d) <= 1 && dot(d, d) > 1e-6)
      rays.push_back(
          {{20 * uniform(random), 10 * uniform(random), 80 * uniform(random) + 40}, unit(d)});
  }
  auto walkAll = [&](std::vector<std::vector<Step>>& out) {
    out.clear();
    for (const auto& ray : rays)
      out.push_back(walk(tracker, ray.first, ray.second, 100, 1000));
  };
  std::vector<std::vector<Step>> alone;
  walkAll(alone);
  std::vector<std::vector<std::vector<Step>>> shared(4);
  std::vector<std::thread> threads;
  for (auto& result : shared)
    threads.emplace_back([&walkAll, &result] { walkAll(result); });
  for (std::thread& t : threads)
    t.join();
  for (const auto& result : shared) {
    ASSERT_EQ(result.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      ASSERT_EQ(result[i].size(), alone[i].size()) << "ray " << i;
      for (std::size_t k = 0; k < alone[i].size(); ++k) {
        EXPECT_EQ(result[i][k].at, alone[i][k].at);
        EXPECT_EQ(result[i][k].cell, alone[i][k].cell);
      }
    }
  }
}

} // namespace
