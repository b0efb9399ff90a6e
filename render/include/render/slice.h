#pragma once

// The raster of a slice: for every pixel the cell that holds its centre, or
// the mark of a gap (no cell) or an overlap (more than one cell). Computed
// from exact line tracing: one traced line along the centre of each pixel
// row, whose segments fill the pixels whose centres they cover.

#include "render/view.h"

#include "geometry/line_trace.h"
#include "geometry/model.h"

#include <set>
#include <vector>

namespace render {

constexpr int kGap = -1;
constexpr int kOverlap = -2;

struct SliceRaster {
  int columns = 0;
  int rows = 0;
  // Row by row from the top, left to right: a cell index of the model, kGap
  // or kOverlap.
  std::vector<int> pixels;
  // The groups of cells that overlap in the pixels marked kOverlap, each
  // group's cell indices in card order, the groups sorted.
  std::vector<std::vector<int>> overlaps;

  int at(int column, int row) const { return pixels[std::size_t(row) * columns + column]; }
};

SliceRaster slice(const geometry::Model& model, const SliceView& view);

// Fills one row of `columns` pixels, pixel i centred (i + 0.5) / pixelsPerCm
// along the traced line, from the line's segments.
// The groups of cells that overlap in the row's pixels are added to
// `overlaps` where it is given.
void fillRow(const std::vector<geometry::Segment>& segments, double pixelsPerCm, int columns,
             int* row, std::set<std::vector<int>>* overlaps = nullptr);

// The cell indices that appear in the raster, in the model's card order.
std::vector<int> cellsShown(const SliceRaster& raster);

bool hasGap(const SliceRaster& raster);
bool hasOverlap(const SliceRaster& raster);

} // namespace render
