/*
 * Treats a picture's cells as a graph and colours it greedily. touchingCells scans the rasters for
 * cells that meet; colourSlots turns such pairs into neighbour lists. It settles one cell at a
 * time and never changes a slot already given.
 */
#include "render/cell_colouring.h"

#include <algorithm>

namespace render {

std::set<std::pair<int, int>> touchingCells(const std::vector<const SliceRaster*>& rasters) {
  std::set<std::pair<int, int>> touching;
  const auto meet = [&](int a, int b) {
    // Gap and overlap marks are negative and drop out; lower index first makes (7, 3) and (3, 7)
    // one entry.
    if (a != b && a >= 0 && b >= 0) {
      touching.insert({std::min(a, b), std::max(a, b)});
    }
  };
  for (const SliceRaster* raster : rasters) {
    for (int row = 0; row < raster->rows; ++row) {
      for (int column = 0; column < raster->columns; ++column) {
        const int value = raster->at(column, row);
        if (column + 1 < raster->columns) {
          meet(value, raster->at(column + 1, row));
        }
        if (row + 1 < raster->rows) {
          meet(value, raster->at(column, row + 1));
        }
      }
    }
  }
  return touching;
}

std::map<int, int> colourSlots(const std::map<int, int>& preferred,
                               const std::set<std::pair<int, int>>& touching, int paletteSize) {
  std::map<int, std::vector<int>> neighbours;
  for (const auto& [a, b] : touching) {
    // Pairs with a cell outside `preferred` are dropped, so such a cell displaces nobody.
    if (preferred.count(a) != 0 && preferred.count(b) != 0) {
      neighbours[a].push_back(b);
      neighbours[b].push_back(a);
    }
  }
  std::vector<int> order;
  for (const auto& entry : preferred) {
    order.push_back(entry.first);
  }
  const auto degree = [&](int cell) {
    const auto found = neighbours.find(cell);
    return found == neighbours.end() ? std::size_t{0} : found->second.size();
  };
  // Equal counts keep the ascending index order that the map gave.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return degree(a) > degree(b); });

  std::map<int, int> slots;
  for (int cell : order) {
    std::set<int> taken;
    for (int other : neighbours[cell]) {
      const auto found = slots.find(other);
      if (found != slots.end()) {
        taken.insert(found->second);
      }
    }
    const int own = preferred.at(cell);
    // The palette's slots after its own, round to its start, then the
    // made-up ones past its end.
    int slot = own;
    // With 30 slots and own slot 29, steps 1 to 29 try 0 to 28; step 30 gives 30, the first
    // made-up slot.
    for (int step = 1; taken.count(slot) != 0; ++step) {
      slot = step < paletteSize ? (own + step) % paletteSize : step;
    }
    slots[cell] = slot;
  }
  return slots;
}

} // namespace render
