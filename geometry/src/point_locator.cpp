/*
 * Builds an octree over the model's bounds, answers which cells hold a point by walking it, and
 * turns it into bytes and back. The constructor cuts the top of the tree with one builder, has
 * further builders finish the open boxes in parallel, and joins their trees in a fixed order; they
 * share a stop flag and a byte count. While building, the list of cell sets has no closing entry;
 * the constructor adds it last, and queries need it. A tree read from bytes replaces the building,
 * and is accepted only after its indices and depth are checked. The functions at the end choose
 * between the cache file and a fresh build, and write the file.
 */
#include "point_locator.h"

#include "box_classifier.h"
#include "cache_file.h"
#include "geometry/point_query.h"
#include "geometry/threads.h"
#include "model_bounds.h"
#include "region_eval.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

namespace geometry {
namespace {

// A leaf keeps up to this many surfaces in its sign table (2^n entries)...
constexpr int kLeafSurfaces = 4;
// ...unless it is already this small (or deep); then it takes up to
// kMaxTableSurfaces, and evaluates its cells directly beyond that.
constexpr double kMinSize = 0.05; // cm
// Also the number of bits per axis that cellsAt descends by, so no node deeper than this may have
// children; consistent() holds a tree read back to the same bound.
constexpr int kMaxDepth = 14;
// At most 2^8 = 256 table entries for a leaf. A box with 5 to 8 straddling surfaces gets a table
// only once it is small or deep; before that it is cut.
constexpr int kMaxTableSurfaces = 8;
// The top of the tree is cut until there are this many subtrees per thread
// to build.
constexpr std::size_t kSubtreesPerThread = 16;

constexpr std::uint64_t kLocatorBaseBytes = std::uint64_t{16} << 20;
constexpr std::uint64_t kLocatorBytesPerPart = std::uint64_t{64} << 10;

using Node = LocatorTree::Node;
using Leaf = LocatorTree::Leaf;

template <class T> std::uint64_t arrayBytes(const std::vector<T>& items) {
  return items.size() * sizeof(T);
}

// The bytes of a tree's arrays that grow with it (its cell boxes do not).
std::uint64_t growingBytes(const LocatorTree& tree) {
  return arrayBytes(tree.nodes) + arrayBytes(tree.leaves) + arrayBytes(tree.leafSurfaces) +
         arrayBytes(tree.tableEntries) + arrayBytes(tree.candidates) + arrayBytes(tree.setStart) +
         arrayBytes(tree.setCells);
}

// A box still to be built, below its node.
struct Pending {
  // Index into the nodes of the builder that made this item, not of any other builder's tree.
  int node = 0;
  Box box;
  std::vector<int> candidates;
  std::vector<std::int8_t> signs;
  int depth = 0;
  // Used only to pick which open box the top cuts next.
  int work = 0; // the straddling surfaces of the box it was cut from
};

// Builds (sub)trees into one LocatorTree.
class TreeBuilder {
public:
  // `surfaces`: each cell's own surfaces. Building stops (`stopped`) once
  // the budget is spent; `bytes` counts what all builders of one tree
  // added, and once it passes `byteLimit` no box is cut any more.
  TreeBuilder(const Model& model, const Box& root, const std::vector<std::vector<int>>& surfaces,
              const WorkBudget* budget, std::atomic<bool>& stopped,
              std::atomic<std::uint64_t>& bytes, std::uint64_t byteLimit)
      : model_(model), root_(root), surfaces_(surfaces), budget_(budget), stopped_(stopped),
        bytes_(bytes), byteLimit_(byteLimit) {
    // Sized for all cells at once, because includeBox, noteFaceCells and join index these arrays
    // by cell number without a check.
    tree.cellBoxes.resize(model.cells.size());
    tree.cellHasBox.assign(model.cells.size(), 0);
    tree.cellUnbounded.assign(model.cells.size(), 0);
  }

  // The whole subtree of the box below `node`.
  void build(int node, const Box& box, const std::vector<int>& parentCandidates,
             std::vector<std::int8_t> signs, int depth) {
    // Returning here leaves the node at -1, which would read as leaf 0. Such a tree is never
    // walked: the constructor throws on the stop flag before it joins anything.
    if (stopped())
      return;
    Pending item{node, box, parentCandidates, std::move(signs), depth, 0};
    // Each level of the recursion needs a list of its own, since step clears the one it is given.
    std::vector<Pending> children;
    if (!step(item, children))
      return;
    for (Pending& child : children)
      build(child.node, child.box, child.candidates, std::move(child.signs), child.depth);
  }

  // Makes the item a leaf (false), or cuts it into eight children to be
  // built, their nodes made (true).
  bool step(Pending& item, std::vector<Pending>& children) {
    // Only the growth is added, so that the shared count is the sum over all builders, however
    // their steps interleave.
    const std::uint64_t before = growingBytes(tree);
    const bool cut = cutOrMakeLeaf(item, children);
    bytes_ += growingBytes(tree) - before;
    return cut;
  }

  // A cell value above 0 means the cell fills the box, 0 that it is undecided there, and below 0
  // that it is absent. Absent cells are dropped for the whole subtree, so deeper boxes classify
  // ever fewer cells. The filtering keeps the ascending order of allCells_, which the query
  // results rely on.
  bool cutOrMakeLeaf(Pending& item, std::vector<Pending>& children) {
    std::vector<std::int8_t> cellValues;
    classifyBox(model_, surfaces_, item.box, item.candidates, item.signs, cellValues);
    std::vector<int> candidates, partial;
    for (int c : item.candidates) {
      if (cellValues[c] >= 0)
        candidates.push_back(c);
      if (cellValues[c] == 0)
        partial.push_back(c);
    }
    // Only undecided cells are asked for their surfaces: a surface that matters to no such cell
    // cannot change the answer within the box.
    const std::vector<int> straddling = straddlingSurfaces(model_, partial, item.signs, cellValues);
    const int straddleCount = static_cast<int>(straddling.size());
    const Vec3 size = item.box.hi - item.box.lo;
    const bool small = item.depth >= kMaxDepth || std::max({size.x, size.y, size.z}) <= kMinSize;
    // Other builders may add bytes right after this load, so the limit can be overshot somewhat;
    // keptByteLimit leaves room for that.
    const bool full = bytes_.load(std::memory_order_relaxed) >= byteLimit_;
    children.clear();
    if (straddleCount <= kLeafSurfaces || small || full) {
      noteLeafBox(candidates, item.box, item.signs);
      makeLeaf(item.node, candidates, partial, cellValues, item.signs, straddling, full);
      return false;
    }
    // The eight children lie side by side, so one index describes them all: a root cut first, in a
    // tree of one node, gets the value 1 and children 1 to 8. Node 0 is nobody's child.
    const Node first = static_cast<Node>(tree.nodes.size());
    tree.nodes[item.node] = first;
    tree.nodes.resize(tree.nodes.size() + 8, -1);
    for (int octant = 0; octant < 8; ++octant)
      children.push_back({first + octant, item.box.octant(octant), candidates, item.signs,
                          item.depth + 1, straddleCount});
    return true;
  }

  // Gives equal cell lists one id, so that the many table entries with the same answer share
  // storage. The empty list is a set too. Sets {3}, {}, {3, 5} give setStart 0, 1, 1 and setCells
  // 3, 3, 5; the closing entry 3 comes only when the tree is complete.
  int cellSetId(const std::vector<int>& cells) {
    auto found = setIds_.find(cells);
    if (found != setIds_.end())
      return found->second;
    const int id = static_cast<int>(tree.setStart.size());
    tree.setStart.push_back(static_cast<std::int32_t>(tree.setCells.size()));
    tree.setCells.insert(tree.setCells.end(), cells.begin(), cells.end());
    setIds_.emplace(cells, id);
    return id;
  }

  LocatorTree tree;

  bool stopped() {
    // Once one builder finds the budget spent, the flag stops the others at their next box, and
    // the budget is not asked again.
    if (!stopped_.load(std::memory_order_relaxed) && budget_ && budget_->spent())
      stopped_ = true;
    return stopped_.load(std::memory_order_relaxed);
  }

private:
  // `direct`: a leaf that evaluates its candidates whatever the surfaces.
  void makeLeaf(int node, const std::vector<int>& candidates, const std::vector<int>& partial,
                const std::vector<std::int8_t>& boxCellValues, std::vector<std::int8_t>& signs,
                const std::vector<int>& straddling, bool direct) {
    Leaf leaf;
    // The first leaf is stored as -1, the third as -3, so any negative node is a leaf. The index
    // is taken before the leaf is pushed.
    tree.nodes[node] = -1 - static_cast<Node>(tree.leaves.size());
    // surfaceCount keeps its default of -1 here, and that is what tells cellsAt to evaluate the
    // candidates.
    if (direct || static_cast<int>(straddling.size()) > kMaxTableSurfaces) {
      leaf.firstCandidate = static_cast<std::int32_t>(tree.candidates.size());
      leaf.candidateCount = static_cast<std::int32_t>(candidates.size());
      tree.candidates.insert(tree.candidates.end(), candidates.begin(), candidates.end());
      tree.leaves.push_back(leaf);
      return;
    }
    leaf.firstSurface = static_cast<std::int32_t>(tree.leafSurfaces.size());
    leaf.surfaceCount = static_cast<std::int32_t>(straddling.size());
    tree.leafSurfaces.insert(tree.leafSurfaces.end(), straddling.begin(), straddling.end());
    leaf.firstEntry = static_cast<std::int32_t>(tree.tableEntries.size());
    std::vector<int> cells;
    // Entry `pattern` must stand where cellsAt looks for it: there bit i is the sign of the i-th
    // stored surface. With surfaces {7, 12}, entry 2 is for points positive to 12 but not to 7.
    // Without straddling surfaces there is still one entry.
    for (unsigned pattern = 0; pattern < (1u << straddling.size()); ++pattern) {
      patternCells(model_, candidates, partial, boxCellValues, signs, straddling, pattern, cells);
      tree.tableEntries.push_back(cellSetId(cells));
    }
    tree.leaves.push_back(leaf);
  }

  // Marks the cells that may hold a point of the face (a flat box), cutting
  // the face into smaller pieces where the signs are not yet decided.
  void noteFaceCells(const Box& face, const std::vector<int>& candidates,
                     std::vector<std::int8_t> signs, int depth) {
    // At depth 0 a cell still undecided is marked unbounded, so the mark may be set needlessly,
    // but a cell is not called bounded on a guess. This also empties `partial` and ends the
    // recursion. Cells already marked are not followed further.
    std::vector<std::int8_t> values;
    classifyBox(model_, surfaces_, face, candidates, signs, values);
    std::vector<int> partial;
    for (int c : candidates) {
      if (values[c] > 0 || (values[c] == 0 && depth == 0))
        tree.cellUnbounded[c] = 1;
      else if (values[c] == 0 && !tree.cellUnbounded[c])
        partial.push_back(c);
    }
    if (partial.empty())
      return;
    for (int quarter = 0; quarter < 8; ++quarter) {
      Box piece = face.octant(quarter);
      // Halving a flat axis would give the same piece twice. For a face flat in z, pieces 4 to 7
      // are skipped and 0 to 3 remain.
      const bool flatCut = ((quarter & 1) && face.lo.x == face.hi.x) ||
                           ((quarter & 2) && face.lo.y == face.hi.y) ||
                           ((quarter & 4) && face.lo.z == face.hi.z);
      if (flatCut)
        continue; // the flat axis is not cut
      noteFaceCells(piece, partial, signs, depth - 1);
    }
  }

  void noteLeafBox(const std::vector<int>& candidates, const Box& box,
                   const std::vector<std::int8_t>& signs) {
    // A cell that may hold a point of the octree's bounds goes on beyond them.
    for (int face = 0; face < 6; ++face) {
      // Faces count low then high along each axis: face 3 is axis 1, high side.
      const int axis = face / 2;
      const bool high = face % 2 == 1;
      // An exact comparison, which counts on the octants of a box taking over its outer
      // coordinates unchanged.
      if (component(high ? box.hi : box.lo, axis) != component(high ? root_.hi : root_.lo, axis))
        continue;
      Box side = box;
      // Moves the opposite side onto this one, making a box of no thickness.
      component(high ? side.lo : side.hi, axis) = component(high ? box.hi : box.lo, axis);
      // Ten halvings at most, so the smallest pieces are 1/1024 of the leaf's side.
      noteFaceCells(side, candidates, signs, 10);
    }
    for (int c : candidates)
      includeBox(c, box);
  }

public:
  // Grows the cell's box to cover `box`. The first box is copied, because the default one in the
  // array is no real extent and must not be merged in.
  void includeBox(int c, const Box& box) {
    Box& b = tree.cellBoxes[c];
    if (!tree.cellHasBox[c]) {
      b = box;
      tree.cellHasBox[c] = 1;
    }
    b.lo = {std::min(b.lo.x, box.lo.x), std::min(b.lo.y, box.lo.y), std::min(b.lo.z, box.lo.z)};
    b.hi = {std::max(b.hi.x, box.hi.x), std::max(b.hi.y, box.hi.y), std::max(b.hi.z, box.hi.z)};
  }

private:
  // Held by reference, like the root box and the surface lists: all of them must outlive the
  // builder.
  const Model& model_;
  const Box& root_;
  const std::vector<std::vector<int>>& surfaces_;
  const WorkBudget* budget_;
  std::atomic<bool>& stopped_;
  std::atomic<std::uint64_t>& bytes_;
  std::uint64_t byteLimit_;
  // Ids are valid for this builder's tree only; join translates those of a subtree.
  std::map<std::vector<int>, int> setIds_;
};

// The cells of set `id` of a tree still without its closing setStart entry.
std::vector<int> setCellsOf(const LocatorTree& tree, int id) {
  // The last set has no following start yet, so it ends where setCells ends.
  const std::size_t end = static_cast<std::size_t>(id) + 1 < tree.setStart.size()
                              ? static_cast<std::size_t>(tree.setStart[id + 1])
                              : tree.setCells.size();
  return std::vector<int>(tree.setCells.begin() + tree.setStart[id], tree.setCells.begin() + end);
}

// Joins a subtree built apart for `node` of the top's tree.
void join(TreeBuilder& top, const LocatorTree& part, int node) {
  LocatorTree& tree = top.tree;
  const Node nodeBase = static_cast<Node>(tree.nodes.size());
  const Node leafBase = static_cast<Node>(tree.leaves.size());
  // The part's node 0 takes the place of `node`, so its node v lands at nodeBase + v - 1: with 9
  // nodes in the top, child block 1 moves to 9. Leaves shift by leafBase: with 5 leaves there, -1
  // becomes -6. Both bases must be read before anything is appended.
  const auto moved = [&](Node v) { return v >= 0 ? nodeBase + v - 1 : -1 - (leafBase + (-1 - v)); };
  tree.nodes[node] = moved(part.nodes[0]);
  for (std::size_t i = 1; i < part.nodes.size(); ++i)
    tree.nodes.push_back(moved(part.nodes[i]));
  const auto surfaceBase = static_cast<std::int32_t>(tree.leafSurfaces.size());
  const auto entryBase = static_cast<std::int32_t>(tree.tableEntries.size());
  const auto candidateBase = static_cast<std::int32_t>(tree.candidates.size());
  // All three offsets are shifted whatever the kind of leaf; the ones a leaf does not use are not
  // read.
  for (Leaf leaf : part.leaves) {
    leaf.firstSurface += surfaceBase;
    leaf.firstEntry += entryBase;
    leaf.firstCandidate += candidateBase;
    tree.leaves.push_back(leaf);
  }
  tree.leafSurfaces.insert(tree.leafSurfaces.end(), part.leafSurfaces.begin(),
                           part.leafSurfaces.end());
  tree.candidates.insert(tree.candidates.end(), part.candidates.begin(), part.candidates.end());
  // A set of the part may already exist in the top under another id, so each goes through
  // cellSetId and the table entries are rewritten to the ids it returns.
  std::vector<int> sets(part.setStart.size());
  for (std::size_t s = 0; s < sets.size(); ++s)
    sets[s] = top.cellSetId(setCellsOf(part, static_cast<int>(s)));
  for (std::int32_t entry : part.tableEntries)
    tree.tableEntries.push_back(sets[entry]);
  for (std::size_t c = 0; c < part.cellBoxes.size(); ++c) {
    if (part.cellHasBox[c])
      top.includeBox(static_cast<int>(c), part.cellBoxes[c]);
    tree.cellUnbounded[c] = tree.cellUnbounded[c] || part.cellUnbounded[c];
  }
}

// The bytes of a tree: each array as its length and its elements.
template <class T> void putArray(ByteWriter& out, const std::vector<T>& items) {
  // Elements are written as they lie in memory, so T must be a type that can be copied byte by
  // byte.
  out.put(static_cast<std::uint64_t>(items.size()));
  out.putBytes(items.data(), items.size() * sizeof(T));
}

template <class T> bool getArray(ByteReader& in, std::vector<T>& items) {
  std::uint64_t count = 0;
  // Dividing instead of multiplying keeps a huge count from overflowing, and the test comes before
  // resize so that a damaged length cannot ask for more memory than the input justifies.
  if (!in.get(count) || count > in.remaining() / sizeof(T))
    return false;
  items.resize(count);
  return in.getBytes(items.data(), count * sizeof(T));
}

} // namespace

// For example, 100 cells and 200 surfaces give 16 MiB + 300 * 64 KiB = 34.75 MiB.
std::uint64_t locatorByteLimit(const Model& model) {
  return kLocatorBaseBytes + kLocatorBytesPerPart * (model.cells.size() + model.surfaces.size());
}

// Sets up everything except the tree, for the building constructor and fromBytes alike. The model
// is kept by reference and must outlive the locator.
PointLocator::PointLocator(const Model& model, Kept)
    : model_(model), root_(modelBounds(model)), cellSurfaces_(geometry::cellSurfaces(model)),
      ownSurfaces_(geometry::ownSurfaces(model)) {
  for (std::size_t c = 0; c < model.cells.size(); ++c)
    allCells_.push_back(static_cast<int>(c));
}

PointLocator::PointLocator(const Model& model, int threads, const WorkBudget* budget)
    : PointLocator(model, Kept{}) {
  if (threads <= 0)
    threads = usableThreads();
  std::atomic<bool> stopped{false};
  std::atomic<std::uint64_t> bytes{0};
  const std::uint64_t byteLimit = locatorByteLimit(model);
  TreeBuilder top(model, root_, ownSurfaces_, budget, stopped, bytes, byteLimit);
  top.tree.nodes.push_back(-1);
  // The top of the tree, cut where the most surfaces pass first, until
  // there are subtrees enough for the threads.
  std::vector<Pending> open{
      {0, root_, allCells_, std::vector<std::int8_t>(model.surfaces.size()), 0, 1 << 30}};
  // With 8 threads, 128 boxes are wanted. Each cut replaces one box by eight, so without leaves
  // the count goes 1, 8, 15 and stops at 134. With one thread nothing is cut here and the root is
  // the only subtree.
  const std::size_t wanted = threads > 1 ? kSubtreesPerThread * threads : 0;
  std::vector<Pending> children;
  while (!open.empty() && open.size() < wanted && !top.stopped()) {
    // The root's huge work value has no effect on the choice, as it is then the only open box.
    const auto most = std::max_element(
        open.begin(), open.end(), [](const auto& a, const auto& b) { return a.work < b.work; });
    Pending item = std::move(*most);
    open.erase(most);
    if (top.step(item, children))
      for (Pending& child : children)
        open.push_back(std::move(child));
  }
  std::vector<LocatorTree> parts(open.size());
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
  // Each turn has its own builder and writes only parts[i]; just the stop flag and the byte count
  // are shared. Subtrees differ much in cost, hence the dynamic schedule.
  for (std::size_t i = 0; i < open.size(); ++i) {
    TreeBuilder builder(model, root_, ownSurfaces_, budget, stopped, bytes, byteLimit);
    builder.tree.nodes.push_back(-1);
    builder.build(0, open[i].box, open[i].candidates, open[i].signs, open[i].depth);
    parts[i] = std::move(builder.tree);
  }
  // Thrown after the parallel loop because an exception may not leave an OpenMP region, and before
  // the join because unfinished parts hold nodes without leaves.
  if (stopped)
    throw WorkUnfinished("building the octree of the point queries");
  // Joining by index rather than by time of finishing keeps the array order independent of the
  // threads, unless the byte limit was reached and timing decided which boxes were still cut.
  for (std::size_t i = 0; i < open.size(); ++i)
    join(top, parts[i], open[i].node);
  tree_ = std::move(top.tree);
  // Must follow the last join: cellSetId takes the next id from the length of setStart, so an
  // earlier closing entry would count as a set.
  tree_.setStart.push_back(static_cast<std::int32_t>(tree_.setCells.size()));
}

// fromBytes reads the same fields in the same order; the two must change together.
std::string PointLocator::bytes() const {
  ByteWriter out;
  out.put(root_);
  putArray(out, tree_.nodes);
  putArray(out, tree_.leaves);
  putArray(out, tree_.leafSurfaces);
  putArray(out, tree_.tableEntries);
  putArray(out, tree_.candidates);
  putArray(out, tree_.setStart);
  putArray(out, tree_.setCells);
  putArray(out, tree_.cellBoxes);
  putArray(out, tree_.cellHasBox);
  putArray(out, tree_.cellUnbounded);
  return out.take();
}

std::unique_ptr<PointLocator> PointLocator::fromBytes(const Model& model, std::string_view bytes) {
  std::unique_ptr<PointLocator> kept(new PointLocator(model, Kept{}));
  ByteReader in(bytes);
  Box root;
  LocatorTree& tree = kept->tree_;
  // Stops at the first array that fails to read, and leftover bytes count as failure too.
  const bool whole = in.get(root) && getArray(in, tree.nodes) && getArray(in, tree.leaves) &&
                     getArray(in, tree.leafSurfaces) && getArray(in, tree.tableEntries) &&
                     getArray(in, tree.candidates) && getArray(in, tree.setStart) &&
                     getArray(in, tree.setCells) && getArray(in, tree.cellBoxes) &&
                     getArray(in, tree.cellHasBox) && getArray(in, tree.cellUnbounded) &&
                     in.remaining() == 0;
  // The root box is compared bit for bit, since the descent derives every box from it: a tree made
  // for other bounds would lead points to the wrong leaves.
  if (!whole || std::memcmp(&root, &kept->root_, sizeof root) != 0 || !kept->consistent())
    return nullptr;
  return kept;
}

// Every index of the tree within its arrays and the model, and every path
// from the root at most kMaxDepth deep: a tree read back can be walked
// without a check.
bool PointLocator::consistent() const {
  const LocatorTree& t = tree_;
  const std::size_t cells = model_.cells.size(), surfaces = model_.surfaces.size();
  // With a first start of 0, a last one equal to the size of setCells and no decrease between
  // them, every set's range lies inside setCells.
  if (t.cellBoxes.size() != cells || t.cellHasBox.size() != cells ||
      t.cellUnbounded.size() != cells || t.nodes.empty() || t.setStart.empty() ||
      t.setStart.front() != 0 || static_cast<std::size_t>(t.setStart.back()) != t.setCells.size())
    return false;
  for (std::size_t s = 1; s < t.setStart.size(); ++s)
    if (t.setStart[s] < t.setStart[s - 1])
      return false;
  // Computed in 64 bits, so that the sum of two large 32-bit values cannot wrap around and pass.
  const auto within = [](std::int64_t first, std::int64_t count, std::size_t size) {
    return first >= 0 && count >= 0 && first + count <= static_cast<std::int64_t>(size);
  };
  for (std::int32_t c : t.setCells)
    if (!within(c, 1, cells))
      return false;
  for (std::int32_t c : t.candidates)
    if (!within(c, 1, cells))
      return false;
  for (std::int32_t s : t.leafSurfaces)
    if (!within(s, 1, surfaces))
      return false;
  for (std::int32_t set : t.tableEntries)
    if (!within(set, 1, t.setStart.size() - 1))
      return false;
  for (const Leaf& leaf : t.leaves) {
    // The test against kMaxTableSurfaces has to come before the shift by surfaceCount, which would
    // be undefined for a large count.
    if (leaf.surfaceCount < 0) {
      if (leaf.surfaceCount != -1 ||
          !within(leaf.firstCandidate, leaf.candidateCount, t.candidates.size()))
        return false;
    } else if (leaf.surfaceCount > kMaxTableSurfaces ||
               !within(leaf.firstSurface, leaf.surfaceCount, t.leafSurfaces.size()) ||
               !within(leaf.firstEntry, std::int64_t{1} << leaf.surfaceCount,
                       t.tableEntries.size())) {
      return false;
    }
  }
  // Each node reached once, from the root down.
  std::vector<int> depth(t.nodes.size(), -1);
  std::vector<std::size_t> stack{0};
  depth[0] = 0;
  while (!stack.empty()) {
    const std::size_t i = stack.back();
    stack.pop_back();
    const Node v = t.nodes[i];
    if (v < 0) {
      if (!within(-1 - static_cast<std::int64_t>(v), 1, t.leaves.size()))
        return false;
      continue;
    }
    // A node at depth 14 must be a leaf, as cellsAt has no bit left to choose among its children.
    if (depth[i] >= kMaxDepth || !within(v, 8, t.nodes.size()))
      return false;
    for (int octant = 0; octant < 8; ++octant) {
      const std::size_t child = static_cast<std::size_t>(v) + octant;
      // A child seen before means a shared node or a loop; refusing it also guarantees that this
      // walk ends.
      if (depth[child] >= 0)
        return false;
      depth[child] = depth[i] + 1;
      stack.push_back(child);
    }
  }
  return true;
}

// A cell reaching the octree's bounds gets no box even though one was gathered, since that box
// would cut it off there.
std::optional<Box> PointLocator::cellBounds(int cell) const {
  if (!tree_.cellHasBox[cell] || tree_.cellUnbounded[cell])
    return std::nullopt;
  return tree_.cellBoxes[cell];
}

// Appends in candidate order without clearing `cells`; cellsAt clears it beforehand.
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
    // A point on the upper bound gives 16384, one past the grid, and is clamped to 16383. A point
    // three quarters along an axis gives 12288, whose two top bits are 1, so it goes to the upper
    // half twice.
    const int i = static_cast<int>((v - lo) / (hi - lo) * kCells);
    return std::min(std::max(i, 0), (1 << kMaxDepth) - 1);
  };
  const int ix = cellOf(p.x, root_.lo.x, root_.hi.x), iy = cellOf(p.y, root_.lo.y, root_.hi.y),
            iz = cellOf(p.z, root_.lo.z, root_.hi.z);
  Node node = tree_.nodes[0];
  // Starts at bit 13. The depth bound ensures that a leaf is met before the shift turns negative.
  for (int shift = kMaxDepth - 1; node >= 0; --shift) {
    // Must number the children as Box::octant does: upper x, lower y and upper z give 1 + 4 = 5.
    const int octant =
        ((ix >> shift) & 1) | (((iy >> shift) & 1) << 1) | (((iz >> shift) & 1) << 2);
    node = tree_.nodes[node + octant];
  }
  const Leaf& leaf = tree_.leaves[-1 - node];
  if (leaf.surfaceCount < 0) {
    evaluateDirectly(p, tree_.candidates.data() + leaf.firstCandidate, leaf.candidateCount, cells);
    return;
  }
  unsigned pattern = 0;
  for (int i = 0; i < leaf.surfaceCount; ++i)
    if (model_.surfaces[tree_.leafSurfaces[leaf.firstSurface + i]].positive(p))
      pattern |= 1u << i;
  // The set's end is the start of the next one, which for the last set is the closing entry.
  const int set = tree_.tableEntries[leaf.firstEntry + pattern];
  cells.assign(tree_.setCells.begin() + tree_.setStart[set],
               tree_.setCells.begin() + tree_.setStart[set + 1]);
}

namespace {

// The bytes of a kept tree: its growing arrays within the limit (passed by
// at most one leaf of every builder), its cell boxes and the array lengths.
std::uint64_t keptByteLimit(const Model& model) {
  // The 10 stands for the arrays that bytes() writes, each with its length, and the 2 for the two
  // flags per cell; a new array must be counted here too.
  const std::uint64_t cells = model.cells.size();
  return 2 * locatorByteLimit(model) + sizeof(Box) + 10 * sizeof(std::uint64_t) +
         cells * (sizeof(Box) + 2);
}

} // namespace

// A file that is absent, unreadable or refused by fromBytes just leads to a build on all usable
// threads.
const PointLocator& pointLocator(const Model& model, const WorkBudget* budget) {
  return model.locator.get([&]() -> std::shared_ptr<const PointLocator> {
    std::string kept;
    if (!model.cacheDirectory.empty() &&
        readCacheFile(model.cacheDirectory, "locator", locatorKey(model), keptByteLimit(model),
                      kept)) {
      if (std::unique_ptr<PointLocator> locator = PointLocator::fromBytes(model, kept)) {
        // Marked as kept because the file already holds this tree, which spares keepLocator from
        // writing it again.
        model.locator.markKept();
        return locator;
      }
    }
    return std::make_shared<const PointLocator>(model, 0, budget);
  });
}

// Does nothing unless a locator has been built, so keeping does not itself set off a build.
// Marking it afterwards makes a repeated call return at once.
void keepLocator(const Model& model) {
  if (model.cacheDirectory.empty() || !model.locator.built() || model.locator.kept())
    return;
  keepCacheFile(model.cacheDirectory, "locator", locatorKey(model), keptByteLimit(model),
                pointLocator(model).bytes());
  model.locator.markKept();
}

} // namespace geometry
