#include "point_locator.h"

#include "box_classifier.h"
#include "model_bounds.h"
#include "region_eval.h"

#include <algorithm>

namespace geometry {
namespace {

// A leaf keeps up to this many surfaces in its sign table (2^n entries)...
constexpr int kLeafSurfaces = 4;
// ...unless it is already this small (or deep); then it takes up to
// kMaxTableSurfaces, and evaluates its cells directly beyond that.
constexpr double kMinSize = 0.05; // cm
constexpr int kMaxDepth = 14;
constexpr int kMaxTableSurfaces = 8;

} // namespace

PointLocator::PointLocator(const Model& model, const WorkBudget* budget)
    : model_(model), budget_(budget), root_(modelBounds(model)) {
  cellSurfaces_ = geometry::cellSurfaces(model);
  ownSurfaces_ = geometry::ownSurfaces(model);
  for (std::size_t c = 0; c < model.cells.size(); ++c)
    allCells_.push_back(static_cast<int>(c));
  cellBoxes_.resize(model.cells.size());
  cellHasBox_.assign(model.cells.size(), 0);
  cellUnbounded_.assign(model.cells.size(), 0);
  nodes_.push_back(-1);
  std::vector<std::int8_t> signs(model.surfaces.size(), 0);
  build(0, root_, allCells_, signs, 0);
  setIds_.clear();
}

void PointLocator::build(int node, const Box& box, const std::vector<int>& parentCandidates,
                         std::vector<std::int8_t> signs, int depth) {
  if (budget_ && ++boxesBuilt_ % 256 == 0 && budget_->spent())
    throw WorkUnfinished("building the octree of the point queries");
  std::vector<std::int8_t> cellValues;
  classifyBox(model_, ownSurfaces_, box, parentCandidates, signs, cellValues);
  std::vector<int> candidates, partial;
  for (int c : parentCandidates) {
    if (cellValues[c] >= 0)
      candidates.push_back(c);
    if (cellValues[c] == 0)
      partial.push_back(c);
  }
  const std::vector<int> straddling = straddlingSurfaces(model_, partial, signs, cellValues);
  const int straddleCount = static_cast<int>(straddling.size());
  const Vec3 size = box.hi - box.lo;
  const bool small = depth >= kMaxDepth || std::max({size.x, size.y, size.z}) <= kMinSize;
  if (straddleCount <= kLeafSurfaces || small) {
    noteLeafBox(candidates, box, signs);
    makeLeaf(node, candidates, partial, cellValues, signs, straddling);
    return;
  }
  const std::int32_t first = static_cast<std::int32_t>(nodes_.size());
  nodes_[node] = first;
  nodes_.resize(nodes_.size() + 8, -1);
  for (int octant = 0; octant < 8; ++octant)
    build(first + octant, box.octant(octant), candidates, signs, depth + 1);
}

void PointLocator::makeLeaf(int node, const std::vector<int>& candidates,
                            const std::vector<int>& partial,
                            const std::vector<std::int8_t>& boxCellValues,
                            std::vector<std::int8_t>& signs, const std::vector<int>& straddling) {
  Leaf leaf;
  nodes_[node] = -1 - static_cast<std::int32_t>(leaves_.size());
  if (static_cast<int>(straddling.size()) > kMaxTableSurfaces) {
    leaf.firstCandidate = static_cast<std::int32_t>(candidates_.size());
    leaf.candidateCount = static_cast<std::int32_t>(candidates.size());
    candidates_.insert(candidates_.end(), candidates.begin(), candidates.end());
    leaves_.push_back(leaf);
    return;
  }
  leaf.firstSurface = static_cast<std::int32_t>(leafSurfaces_.size());
  leaf.surfaceCount = static_cast<std::int32_t>(straddling.size());
  leafSurfaces_.insert(leafSurfaces_.end(), straddling.begin(), straddling.end());
  leaf.firstEntry = static_cast<std::int32_t>(tableEntries_.size());
  std::vector<int> cells;
  for (unsigned pattern = 0; pattern < (1u << straddling.size()); ++pattern) {
    patternCells(model_, candidates, partial, boxCellValues, signs, straddling, pattern, cells);
    tableEntries_.push_back(cellSetId(cells));
  }
  leaves_.push_back(leaf);
}

// Marks the cells that may hold a point of the face (a flat box), cutting
// the face into smaller pieces where the signs are not yet decided.
void PointLocator::noteFaceCells(const Box& face, const std::vector<int>& candidates,
                                 std::vector<std::int8_t> signs, int depth) {
  std::vector<std::int8_t> values;
  classifyBox(model_, ownSurfaces_, face, candidates, signs, values);
  std::vector<int> partial;
  for (int c : candidates) {
    if (values[c] > 0 || (values[c] == 0 && depth == 0))
      cellUnbounded_[c] = 1;
    else if (values[c] == 0 && !cellUnbounded_[c])
      partial.push_back(c);
  }
  if (partial.empty())
    return;
  for (int quarter = 0; quarter < 8; ++quarter) {
    Box piece = face.octant(quarter);
    const bool flatCut = ((quarter & 1) && face.lo.x == face.hi.x) ||
                         ((quarter & 2) && face.lo.y == face.hi.y) ||
                         ((quarter & 4) && face.lo.z == face.hi.z);
    if (flatCut)
      continue; // the flat axis is not cut
    noteFaceCells(piece, partial, signs, depth - 1);
  }
}

void PointLocator::noteLeafBox(const std::vector<int>& candidates, const Box& box,
                               const std::vector<std::int8_t>& signs) {
  // A cell that may hold a point of the octree's bounds goes on beyond them.
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const bool high = face % 2 == 1;
    if (component(high ? box.hi : box.lo, axis) != component(high ? root_.hi : root_.lo, axis))
      continue;
    Box side = box;
    component(high ? side.lo : side.hi, axis) = component(high ? box.hi : box.lo, axis);
    noteFaceCells(side, candidates, signs, 10);
  }
  for (int c : candidates) {
    Box& b = cellBoxes_[c];
    if (!cellHasBox_[c]) {
      b = box;
      cellHasBox_[c] = 1;
    }
    b.lo = {std::min(b.lo.x, box.lo.x), std::min(b.lo.y, box.lo.y), std::min(b.lo.z, box.lo.z)};
    b.hi = {std::max(b.hi.x, box.hi.x), std::max(b.hi.y, box.hi.y), std::max(b.hi.z, box.hi.z)};
  }
}

std::optional<Box> PointLocator::cellBounds(int cell) const {
  if (!cellHasBox_[cell] || cellUnbounded_[cell])
    return std::nullopt;
  return cellBoxes_[cell];
}

int PointLocator::cellSetId(const std::vector<int>& cells) {
  auto found = setIds_.find(cells);
  if (found != setIds_.end())
    return found->second;
  const int id = static_cast<int>(setStart_.size());
  setStart_.push_back(static_cast<std::int32_t>(setCells_.size()));
  setCells_.insert(setCells_.end(), cells.begin(), cells.end());
  setIds_.emplace(cells, id);
  return id;
}

void PointLocator::evaluateDirectly(Vec3 point, const int* candidates, int count,
                                    std::vector<int>& cells) const {
  auto context =
      directContext(model_, [&](int s) { return model_.surfaces[s].positive(point) ? 1 : -1; });
  for (int i = 0; i < count; ++i)
    if (evaluateRegion(model_.cells[candidates[i]].region, context) > 0)
      cells.push_back(candidates[i]);
}

void PointLocator::cellsAt(Vec3 p, std::vector<int>& cells) const {
  cells.clear();
  if (!root_.contains(p)) {
    evaluateDirectly(p, allCells_.data(), static_cast<int>(allCells_.size()), cells);
    return;
  }
  // The point's place on the grid of the deepest boxes: each level of the
  // descent reads one bit of each coordinate.
  constexpr double kCells = double(1 << kMaxDepth);
  auto cellOf = [](double v, double lo, double hi) {
    const int i = static_cast<int>((v - lo) / (hi - lo) * kCells);
    return std::min(std::max(i, 0), (1 << kMaxDepth) - 1);
  };
  const int ix = cellOf(p.x, root_.lo.x, root_.hi.x), iy = cellOf(p.y, root_.lo.y, root_.hi.y),
            iz = cellOf(p.z, root_.lo.z, root_.hi.z);
  Node node = nodes_[0];
  for (int shift = kMaxDepth - 1; node >= 0; --shift) {
    const int octant =
        ((ix >> shift) & 1) | (((iy >> shift) & 1) << 1) | (((iz >> shift) & 1) << 2);
    node = nodes_[node + octant];
  }
  const Leaf& leaf = leaves_[-1 - node];
  if (leaf.surfaceCount < 0) {
    evaluateDirectly(p, &candidates_[leaf.firstCandidate], leaf.candidateCount, cells);
    return;
  }
  unsigned pattern = 0;
  for (int i = 0; i < leaf.surfaceCount; ++i)
    if (model_.surfaces[leafSurfaces_[leaf.firstSurface + i]].positive(p))
      pattern |= 1u << i;
  const int set = tableEntries_[leaf.firstEntry + pattern];
  const std::int32_t end = set + 1 < static_cast<int>(setStart_.size())
                               ? setStart_[set + 1]
                               : static_cast<std::int32_t>(setCells_.size());
  cells.assign(setCells_.begin() + setStart_[set], setCells_.begin() + end);
}

const PointLocator& pointLocator(const Model& model, const WorkBudget* budget) {
  return model.locator.get([&] { return std::make_shared<const PointLocator>(model, budget); });
}

} // namespace geometry
