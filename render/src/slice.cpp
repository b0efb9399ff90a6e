/*
 * Samples a model on a pixel grid: each pixel row is one line traced through the geometry, and
 * fillRow turns its segments into cell indices, gaps and overlaps. slice spreads the rows over
 * threads that share the raster but write separate rows and separate overlap sets, so no lock is
 * needed. The sets are merged once the workers have joined. The functions after it answer
 * questions about a finished raster.
 */
#include "render/slice.h"

#include "geometry/threads.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

namespace render {

void fillRow(const std::vector<geometry::Segment>& segments, double pixelsPerCm, int columns,
             int* row, std::set<std::vector<int>>* overlaps) {
  std::fill(row, row + columns, kGap);
  for (const geometry::Segment& segment : segments) {
    // Pixel i's centre lies at (i + 0.5) / pixelsPerCm; the segment covers
    // the centres from its start up to, not including, its end.
    const int first = std::max(0, int(std::ceil(segment.start * pixelsPerCm - 0.5)));
    // At 2 pixels per cm a segment from 1 to 2.5 cm gives first 2 and last 5, so pixels 2 to 4
    // with centres at 1.25, 1.75 and 2.25 cm. A segment starting at 2.5 begins at pixel 5, so
    // neighbours neither share a pixel nor leave one out.
    const int last = std::min(columns, int(std::ceil(segment.end * pixelsPerCm - 0.5)));
    const int value = segment.cells.empty()       ? kGap
                      : segment.cells.size() == 1 ? segment.cells.front()
                                                  : kOverlap;
    // A segment starting beyond the right edge has first greater than last; the min turns that
    // into an empty range.
    std::fill(row + std::min(first, last), row + last, value);
    // An overlap too thin to cover a pixel centre is not recorded. Sorting makes the same cells in
    // another order one group.
    if (value == kOverlap && overlaps != nullptr && first < last) {
      std::vector<int> cells = segment.cells;
      std::sort(cells.begin(), cells.end());
      overlaps->insert(cells);
    }
  }
}

SliceRaster slice(const geometry::Model& model, const SliceView& view) {
  SliceRaster raster;
  raster.columns = pixelColumns(view);
  raster.rows = pixelRows(view);
  raster.pixels.assign(std::size_t(raster.columns) * raster.rows, kGap);
  const ViewAxes& axes = viewAxes(view.kind);
  // Measured from the rounded-up columns, not the extent: 10.1 cm at 2 pixels per cm gives 21
  // columns, whose last centre at 10.25 cm would lie past a line of 10.1 cm.
  const double length = raster.columns / view.pixelsPerCm;

  // Rows are independent: spread them over the cores, each thread taking
  // every n-th row, so the result does not depend on the thread count.
  const int threads = std::max(1, std::min(geometry::usableThreads(), raster.rows / 16));
  // One set per thread; a thread's first row equals its number, so firstRow also picks its set.
  std::vector<std::set<std::vector<int>>> overlaps(threads);
  const auto traceRows = [&](int firstRow, int step) {
    for (int row = firstRow; row < raster.rows; row += step) {
      const double upward = view.extent.top - (row + 0.5) / view.pixelsPerCm;
      const geometry::Vec3 origin = planePoint(view, view.extent.left, upward);
      fillRow(geometry::traceLine(model, origin, axes.right, length), view.pixelsPerCm,
              raster.columns, &raster.pixels[std::size_t(row) * raster.columns],
              &overlaps[firstRow]);
    }
  };
  // An exception leaving a thread's function would end the program, so each is kept here and the
  // first in thread order is rethrown after the joins.
  std::vector<std::exception_ptr> failures(threads);
  const auto work = [&](int t) {
    try {
      traceRows(t, threads);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) {
    workers.emplace_back(work, t);
  }
  // The calling thread takes share 0 itself, so a single share starts no thread.
  work(0);
  for (std::thread& worker : workers) {
    worker.join();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  std::set<std::vector<int>> groups;
  for (const auto& found : overlaps) {
    groups.insert(found.begin(), found.end());
  }
  raster.overlaps.assign(groups.begin(), groups.end());
  return raster;
}

std::vector<int> cellsShown(const SliceRaster& raster) {
  // Flags grow to the largest index met, and reading them in order yields each cell once,
  // ascending: pixels 4, 1, 4 give 1, 4. Negative values are not cells and are skipped.
  std::vector<char> seen;
  for (int value : raster.pixels) {
    if (value >= 0) {
      if (std::size_t(value) >= seen.size()) {
        seen.resize(std::size_t(value) + 1, 0);
      }
      seen[std::size_t(value)] = 1;
    }
  }
  std::vector<int> cells;
  for (std::size_t cell = 0; cell < seen.size(); ++cell) {
    if (seen[cell]) {
      cells.push_back(int(cell));
    }
  }
  return cells;
}

bool hasGap(const SliceRaster& raster) {
  return std::count(raster.pixels.begin(), raster.pixels.end(), kGap) > 0;
}

bool hasOverlap(const SliceRaster& raster) {
  return std::count(raster.pixels.begin(), raster.pixels.end(), kOverlap) > 0;
}

} // namespace render
