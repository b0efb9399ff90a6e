#pragma once

// Fast point classification. The space of the model is cut into an octree
// of boxes; in each leaf box only a few surfaces pass, and a table gives the
// cells holding a point for every combination of those surfaces' signs. A
// point query then costs the descent and a few surface evaluations.
//
// The tree is built on all usable threads: its top is cut until there is
// work for each of them, the subtrees are built apart and joined. A built
// tree can be kept as bytes (and read back, checked, by fromBytes).
//
// Its memory is bounded by the size of the model (locatorByteLimit): once
// the tree's arrays reach that size no box is cut any more, and the boxes
// still open become leaves that evaluate their candidate cells directly.
// Point queries stay exact there, only slower (a deck of hundreds of
// nested shells, say, whose full tree would take gigabytes).

#include "geometry/model.h"
#include "geometry/work_budget.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// The arrays of a built tree, or of a subtree while it is built.
struct LocatorTree {
  // A node: its first of eight children (>= 0), or -1 - its leaf's index.
  using Node = std::int32_t;
  struct Leaf {
    std::int32_t firstSurface = 0;  // into leafSurfaces
    std::int32_t surfaceCount = -1; // -1: evaluate the candidate cells directly
    std::int32_t firstEntry = 0;    // into tableEntries (cell set per sign pattern)
    std::int32_t firstCandidate = 0, candidateCount = 0; // direct evaluation only
  };

  std::vector<Node> nodes;
  std::vector<Leaf> leaves;
  std::vector<std::int32_t> leafSurfaces;
  std::vector<std::int32_t> tableEntries;
  std::vector<std::int32_t> candidates;
  std::vector<std::int32_t> setStart; // cell sets: setCells[setStart[i] .. setStart[i + 1])
  std::vector<std::int32_t> setCells;
  std::vector<Box> cellBoxes;
  std::vector<char> cellHasBox, cellUnbounded;
};

// The most bytes the arrays of a model's tree take (and its kept file's
// payload holds): 16 MiB and 64 KiB for each cell and each surface.
std::uint64_t locatorByteLimit(const Model& model);

class PointLocator {
public:
  // Builds the tree (`threads` 0: usableThreads()); throws WorkUnfinished
  // when the budget (if any) is spent before the tree is built.
  explicit PointLocator(const Model& model, int threads = 0, const WorkBudget* budget = nullptr);

  // The locator kept as `bytes` for this model, or nothing when the bytes
  // are not a whole, consistent tree for it.
  static std::unique_ptr<PointLocator> fromBytes(const Model& model, std::string_view bytes);
  std::string bytes() const;

  // The cells (ascending indices) holding the point, into `cells`.
  void cellsAt(Vec3 point, std::vector<int>& cells) const;

  // The box the octree covers; outside it every cell is evaluated directly.
  const Box& bounds() const { return root_; }

  std::size_t leafCount() const { return tree_.leaves.size(); }

  // A box around the cell (from the leaves it may occupy), or nothing for a
  // cell that holds no leaf or reaches the bounds of the octree (the outside).
  std::optional<Box> cellBounds(int cell) const;
  bool cellUnbounded(int cell) const { return tree_.cellUnbounded[cell] != 0; }

  // For each cell, the surfaces its region depends on (through "#n" too),
  // and those its own region names.
  const std::vector<std::vector<int>>& cellSurfaces() const { return cellSurfaces_; }
  const std::vector<std::vector<int>>& ownSurfaces() const { return ownSurfaces_; }

private:
  struct Kept {};
  PointLocator(const Model& model, Kept);
  bool consistent() const;
  void evaluateDirectly(Vec3 point, const int* candidates, int count,
                        std::vector<int>& cells) const;

  const Model& model_;
  Box root_;
  std::vector<std::vector<int>> cellSurfaces_, ownSurfaces_;
  std::vector<int> allCells_;
  LocatorTree tree_;
};

// The locator of the model, built on first use; for a model with a
// cacheDirectory, read from its cache file there when one is kept for this
// geometry (keepLocator writes it). Built within the budget, if one is
// given, else throwing WorkUnfinished.
const PointLocator& pointLocator(const Model& model, const WorkBudget* budget = nullptr);

} // namespace geometry
