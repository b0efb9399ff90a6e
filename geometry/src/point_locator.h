#pragma once

// Fast point classification. The space of the model is cut into an octree
// of boxes; in each leaf box only a few surfaces pass, and a table gives the
// cells holding a point for every combination of those surfaces' signs. A
// point query then costs the descent and a few surface evaluations.

#include "geometry/model.h"
#include "geometry/work_budget.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace geometry {

class PointLocator {
public:
  // Throws WorkUnfinished when the budget is spent before the octree is built.
  explicit PointLocator(const Model& model, const WorkBudget* budget = nullptr);

  // The cells (ascending indices) holding the point, into `cells`.
  void cellsAt(Vec3 point, std::vector<int>& cells) const;

  // The box the octree covers; outside it every cell is evaluated directly.
  const Box& bounds() const { return root_; }

  std::size_t leafCount() const { return leaves_.size(); }

  // A box around the cell (from the leaves it may occupy), or nothing for a
  // cell that holds no leaf or reaches the bounds of the octree (the outside).
  std::optional<Box> cellBounds(int cell) const;
  bool cellUnbounded(int cell) const { return cellUnbounded_[cell] != 0; }

  // For each cell, the surfaces its region depends on (through "#n" too),
  // and those its own region names.
  const std::vector<std::vector<int>>& cellSurfaces() const { return cellSurfaces_; }
  const std::vector<std::vector<int>>& ownSurfaces() const { return ownSurfaces_; }

private:
  // A node: its first of eight children (>= 0), or -1 - its leaf's index.
  using Node = std::int32_t;
  struct Leaf {
    std::int32_t firstSurface = 0;  // into leafSurfaces_
    std::int32_t surfaceCount = -1; // -1: evaluate the candidate cells directly
    std::int32_t firstEntry = 0;    // into tableEntries_ (cell set per sign pattern)
    std::int32_t firstCandidate = 0, candidateCount = 0; // direct evaluation only
  };

  void build(int node, const Box& box, const std::vector<int>& parentCandidates,
             std::vector<std::int8_t> signs, int depth);
  void makeLeaf(int node, const std::vector<int>& candidates, const std::vector<int>& partial,
                const std::vector<std::int8_t>& boxCellValues, std::vector<std::int8_t>& signs,
                const std::vector<int>& straddling);
  void noteLeafBox(const std::vector<int>& candidates, const Box& box,
                   const std::vector<std::int8_t>& signs);
  void noteFaceCells(const Box& face, const std::vector<int>& candidates,
                     std::vector<std::int8_t> signs, int depth);
  int cellSetId(const std::vector<int>& cells);
  void evaluateDirectly(Vec3 point, const int* candidates, int count,
                        std::vector<int>& cells) const;

  const Model& model_;
  const WorkBudget* budget_;
  long boxesBuilt_ = 0;
  Box root_;
  std::vector<std::vector<int>> cellSurfaces_, ownSurfaces_;
  std::vector<Box> cellBoxes_;
  std::vector<char> cellHasBox_, cellUnbounded_;
  std::map<std::vector<int>, int> setIds_;
  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  std::vector<std::int32_t> leafSurfaces_;
  std::vector<std::int32_t> tableEntries_;
  std::vector<std::int32_t> candidates_;
  std::vector<std::int32_t> setStart_; // cell sets: setCells_[setStart_[i] .. setStart_[i+1])
  std::vector<std::int32_t> setCells_;
  std::vector<int> allCells_;
};

// The locator of the model, built on first use (within the budget, if one
// is given, else throwing WorkUnfinished).
const PointLocator& pointLocator(const Model& model, const WorkBudget* budget = nullptr);

} // namespace geometry
