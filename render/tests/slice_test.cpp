// The slice raster: pixels at chosen points of a small deck, row filling
// from segment ends, the cells a slice shows, and the colour slots of the
// cells that touch in it.

#include "small_decks.h"

#include "render/cell_colouring.h"
#include "render/slice.h"

#include "geometry/deck_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using render::kGap;
using render::kOverlap;
using render::SliceView;
using render::ViewKind;

// Parsed on first use and then shared by the tests that call it; const, so one test cannot change
// it for another.
const geometry::Model& ballInAir() {
  static const geometry::Model model = geometry::parseDeck(small_decks::kBallInAir, "ball.i");
  return model;
}

// The raster value at plane coordinates (across, upward), in cm.
int valueAt(const render::SliceRaster& raster, const SliceView& view, double across,
            double upward) {
  // Columns count from the left edge and rows down from the top. With edges at -20 and 20 and 2
  // pixels per cm, (0.25, 0.25) is column 40, row 39. The casts cut towards zero, so the point
  // must lie inside the extent.
  const int column = int((across - view.extent.left) * view.pixelsPerCm);
  const int row = int((view.extent.top - upward) * view.pixelsPerCm);
  return raster.at(column, row);
}

struct PixelCase {
  const char* what;
  ViewKind view;
  double position;
  double across, upward; // a pixel centre at 2 pixels per cm
  int cellNumber;        // or kGap, kOverlap
};

TEST(Slice, PixelsAtHandPickedPoints) {
  // At y = 3 the ball's cut has radius sqrt(25 - 9) = 4, so 3.75 is still inside, while the hole
  // of radius 2 is out of reach. At x = 10 the hole is cut at its full radius, so 2.25 is already
  // air.
  const PixelCase cases[] = {
      {"front: the ball's middle", ViewKind::front, 0, 0.25, 0.25, 1},
      {"front: inside the ball's edge", ViewKind::front, 0, 4.75, 0.25, 1},
      {"front: outside the ball's edge", ViewKind::front, 0, 5.25, 0.25, 2},
      {"front: above the ball", ViewKind::front, 0, 0.25, 5.25, 2},
      {"front: the hole is a gap", ViewKind::front, 0, 10.25, 0.25, kGap},
      {"front: the bead in the air is an overlap", ViewKind::front, 0, -10.25, 0.25, kOverlap},
      {"front: the plane y = 3 cuts the ball smaller", ViewKind::front, 3, 3.75, 0.25, 1},
      {"front: ... and misses the hole", ViewKind::front, 3, 10.25, 0.25, 2},
      {"side at x = 10: the hole", ViewKind::side, 10, 0.25, 0.25, kGap},
      {"side at x = 10: around the hole", ViewKind::side, 10, 2.25, 0.25, 2},
      {"top at z = 0: the bead", ViewKind::top, 0, -10.25, -0.25, kOverlap},
      {"top at z = 0: the ball", ViewKind::top, 0, -0.25, 4.75, 1},
  };
  const geometry::Model& model = ballInAir();
  for (const PixelCase& c : cases) {
    const SliceView view{c.view, c.position, {-20, 20, -20, 20}, 2};
    const render::SliceRaster raster = render::slice(model, view);
    ASSERT_EQ(raster.columns, 80);
    ASSERT_EQ(raster.rows, 80);
    const int value = valueAt(raster, view, c.across, c.upward);
    // The raster holds cell indices, not cell numbers, so a number goes through cellIndex; the
    // negative markers are compared as they are.
    const int expected = c.cellNumber < 0 ? c.cellNumber : model.cellIndex(c.cellNumber);
    EXPECT_EQ(value, expected) << c.what;
  }
}

TEST(Slice, RowPixelsTakeTheSegmentHoldingTheirCentre) {
  // At 2 pixels per cm the centres lie at 0.25, 0.75, 1.25 ... cm.
  const std::vector<geometry::Segment> segments{
      {0, 0.8, {3}}, {0.8, 1.2, {}}, {1.2, 1.26, {4, 5}}, {1.26, 1.7, {6}}, {1.7, 3, {7}}};
  int row[5];
  render::fillRow(segments, 2, 5, row);
  // Pixel 2 has its centre at 1.25, inside the thin overlap from 1.2 to 1.26. The pieces 0.8 to
  // 1.2 and 1.26 to 1.7 hold no centre and leave no trace in the row.
  EXPECT_EQ(row[0], 3);
  EXPECT_EQ(row[1], 3);
  EXPECT_EQ(row[2], kOverlap);
  EXPECT_EQ(row[3], 7);
  EXPECT_EQ(row[4], 7);
  // A line shorter than the row leaves the rest a gap.
  render::fillRow({{0, 1, {2}}}, 2, 5, row);
  // The line ends at 1 cm: the centre at 0.75 is on it, the one at 1.25 is past it.
  EXPECT_EQ(row[1], 2);
  EXPECT_EQ(row[2], kGap);
  EXPECT_EQ(row[4], kGap);
}

TEST(Slice, CellsShownAreExactlyThoseInThePicture) {
  const geometry::Model& model = ballInAir();
  // Gives cell numbers, gap flag and overlap flag as one tuple, so a single comparison checks all
  // three.
  const auto shown = [&](double position, render::Extent extent) {
    const render::SliceRaster raster =
        render::slice(model, SliceView{ViewKind::front, position, extent, 2});
    std::vector<int> numbers;
    for (int cell : render::cellsShown(raster)) {
      numbers.push_back(model.cells[cell].number);
    }
    return std::make_tuple(numbers, render::hasGap(raster), render::hasOverlap(raster));
  };
  // The bead shows only where the air overlaps it.
  EXPECT_EQ(shown(0, {-20, 20, -20, 20}), std::make_tuple(std::vector<int>{1, 2}, true, true));
  // Five cm more on either side passes the box's faces at x = -20 and 20 and brings in the outside
  // cell 4.
  EXPECT_EQ(shown(0, {-25, 25, -20, 20}), std::make_tuple(std::vector<int>{1, 2, 4}, true, true));
  // The plane y = 10 clears the ball (radius 5) and both beads (radius 2).
  EXPECT_EQ(shown(10, {-20, 20, -20, 20}), std::make_tuple(std::vector<int>{2}, false, false));
  // The window's farthest corners, (4, 1) and (4, -1), lie about 4.1 cm from the centre, so the
  // ball fills it.
  EXPECT_EQ(shown(0, {1, 4, -1, 1}), std::make_tuple(std::vector<int>{1}, false, false));
}

} // namespace

namespace {

std::string fileText(const char* path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Hand-made touching graphs: the cell with the most neighbours keeps its
// own slot, the others move to the next slot free among their neighbours,
// and a cell touching every colour of the palette gets one past its end.
TEST(CellColouring, SlotsOfHandMadeNeighbourhoods) {
  const int kPalette = 30;
  struct Case {
    const char* what;
    std::map<int, int> preferred;
    std::set<std::pair<int, int>> touching;
    std::map<int, int> expected;
  } cases[] = {
      {"no one touches: every cell keeps its slot, shared or not",
       {{0, 4}, {1, 4}, {2, 7}},
       {},
       {{0, 4}, {1, 4}, {2, 7}}},
      {"a chain 0-1-2: the middle keeps 4, cell 0 takes 5 (cell 2 holds 5 but does not touch it)",
       {{0, 4}, {1, 4}, {2, 5}},
       {{0, 1}, {1, 2}},
       {{0, 5}, {1, 4}, {2, 5}}},
      {"the last slot wraps round to the first",
       {{0, 29}, {1, 29}, {2, 3}},
       {{0, 1}, {0, 2}},
       {{0, 29}, {1, 0}, {2, 3}}},
      {"touching pairs of cells outside the picture are ignored", {{0, 4}}, {{0, 9}}, {{0, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render::colourSlots(c.preferred, c.touching, kPalette), c.expected) << c.what;
  }

  std::map<int, int> all;
  std::set<std::pair<int, int>> everyPair;
  for (int a = 0; a <= kPalette; ++a) {
    all[a] = 0;
    for (int b = a + 1; b <= kPalette; ++b) {
      everyPair.insert({a, b});
    }
  }
  const std::map<int, int> slots = render::colourSlots(all, everyPair, kPalette);
  std::set<int> distinct;
  for (const auto& entry : slots) {
    distinct.insert(entry.second);
  }
  EXPECT_EQ(distinct.size(), all.size()) << "31 cells touching each other";
  EXPECT_EQ(*distinct.rbegin(), kPalette) << "one past the palette's end";
}

// On slices of the phantom, no two touching cells share a slot, and a cell
// leaves its own slot (its number modulo the 30 colours) only for a
// touching cell that holds it. The side view at x = 6.7 shows cells 4 and
// 64, which touch and whose own slot is the same.
TEST(CellColouring, TouchingCellsOfThePhantomNeverShareAColour) {
  const geometry::Model model = geometry::parseDeck(fileText(DEFAULT_DECK), "default.i");
  const struct {
    const char* what;
    SliceView view;
  } views[] = {
      {"side at x = 6.7", {ViewKind::side, 6.7, {-15, 15, -85, 105}, 2}},
      {"front at y = 0", {ViewKind::front, 0, {-25, 25, -85, 105}, 2}},
      {"front at y = 3", {ViewKind::front, 3, {-25, 25, -85, 105}, 2}},
      {"top at z = 30", {ViewKind::top, 30, {-25, 25, -15, 15}, 2}},
      {"top at z = -40", {ViewKind::top, -40, {-25, 25, -15, 15}, 2}},
  };
  for (const auto& v : views) {
    const render::SliceRaster raster = render::slice(model, v.view);
    const auto touching = render::touchingCells({&raster});
    std::map<int, int> own;
    for (int cell : render::cellsShown(raster)) {
      own[cell] = model.cells[cell].number % 30;
    }
    const std::map<int, int> slots = render::colourSlots(own, touching, 30);
    for (const auto& [a, b] : touching) {
      EXPECT_NE(slots.at(a), slots.at(b))
          << v.what << ": cells " << model.cells[a].number << " and " << model.cells[b].number;
    }
    for (const auto& [cell, slot] : slots) {
      if (slot == own[cell]) {
        continue;
      }
      bool heldByANeighbour = false;
      for (const auto& [a, b] : touching) {
        heldByANeighbour = heldByANeighbour || (a == cell && slots.at(b) == own[cell]) ||
                           (b == cell && slots.at(a) == own[cell]);
      }
      EXPECT_TRUE(heldByANeighbour) << v.what << ": cell " << model.cells[cell].number;
    }
  }
  const render::SliceRaster side = render::slice(model, views[0].view);
  const int cell4 = model.cellIndex(4), cell64 = model.cellIndex(64);
  EXPECT_EQ(
      render::touchingCells({&side}).count({std::min(cell4, cell64), std::max(cell4, cell64)}), 1u);
}

} // namespace
