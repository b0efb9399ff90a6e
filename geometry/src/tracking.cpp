#include "geometry/tracking.h"

#include "point_locator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace geometry {
namespace {

// Per-thread memory of the queries, grown on a thread's first queries and
// used again after: the crossings of a cell that is no plain intersection,
// the values of cells named by "#n" during one evaluation, the cells found
// at a point.
struct Scratch {
  struct Root {
    double t;
    int surface;
    bool rising;
  };
  std::vector<Root> roots;
  std::vector<std::int8_t> cellValue; // 0 not known, +1 in, -1 out
  std::vector<int> known;             // cells whose value is set
  std::vector<int> cells;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

} // namespace

// Evaluates a flattened region at a point: the sign of each surface from its
// value there, except the surface just crossed, whose side is given. Cells
// named by "#n" are evaluated once per evaluation (remembered in the
// scratch), however often they are named.
class RegionEvaluator {
public:
  RegionEvaluator(const Tracker& tracker, const std::vector<Tracker::Node>& nodes,
                  const std::vector<int>& children, const std::vector<int>& roots, Vec3 point,
                  int forcedSurface, int forcedSign)
      : tracker_(tracker), nodes_(nodes), children_(children), roots_(roots), point_(point),
        forcedSurface_(forcedSurface), forcedSign_(forcedSign), scratch_(scratch()) {
    if (scratch_.cellValue.size() < roots_.size())
      scratch_.cellValue.assign(roots_.size(), 0);
  }
  ~RegionEvaluator() {
    for (int c : scratch_.known)
      scratch_.cellValue[c] = 0;
    scratch_.known.clear();
  }
  RegionEvaluator(const RegionEvaluator&) = delete;
  RegionEvaluator& operator=(const RegionEvaluator&) = delete;

  bool inside(int cell) { return cellValue(cell) > 0; }

private:
  int surfaceSign(int s) const {
    if (s == forcedSurface_)
      return forcedSign_;
    return tracker_.model().surfaces[s].positive(point_) ? 1 : -1;
  }
  int cellValue(int c) {
    if (scratch_.cellValue[c] == 0) {
      scratch_.cellValue[c] = static_cast<std::int8_t>(node(roots_[c]) > 0 ? 1 : -1);
      scratch_.known.push_back(c);
    }
    return scratch_.cellValue[c];
  }
  // +1 inside, -1 outside.
  int node(int index) {
    const Tracker::Node& n = nodes_[index];
    switch (n.kind) {
    case Tracker::Node::Kind::halfspace: {
      const int sign = surfaceSign(n.index);
      return n.negative ? -sign : sign;
    }
    case Tracker::Node::Kind::intersection:
      for (int i = 0; i < n.count; ++i)
        if (node(children_[n.first + i]) < 0)
          return -1;
      return 1;
    case Tracker::Node::Kind::union_:
      for (int i = 0; i < n.count; ++i)
        if (node(children_[n.first + i]) > 0)
          return 1;
      return -1;
    case Tracker::Node::Kind::complement:
      return -node(children_[n.first]);
    case Tracker::Node::Kind::cellComplement:
      return -cellValue(n.index);
    }
    return -1;
  }

  const Tracker& tracker_;
  const std::vector<Tracker::Node>& nodes_;
  const std::vector<int>& children_;
  const std::vector<int>& roots_;
  Vec3 point_;
  int forcedSurface_, forcedSign_;
  Scratch& scratch_;
};

namespace {

// The region's nodes copied into the flat arrays; returns the index of the
// copy of node `index`.
int flatten(const Region& region, int index, std::vector<Tracker::Node>& nodes,
            std::vector<int>& children) {
  const RegionNode& from = region.nodes[index];
  Tracker::Node node;
  switch (from.kind) {
  case RegionNode::Kind::halfspace:
    node.kind = Tracker::Node::Kind::halfspace;
    node.index = from.surface;
    node.negative = from.negative;
    break;
  case RegionNode::Kind::cellComplement:
    node.kind = Tracker::Node::Kind::cellComplement;
    node.index = from.cell;
    break;
  case RegionNode::Kind::intersection:
    node.kind = Tracker::Node::Kind::intersection;
    break;
  case RegionNode::Kind::union_:
    node.kind = Tracker::Node::Kind::union_;
    break;
  case RegionNode::Kind::complement:
    node.kind = Tracker::Node::Kind::complement;
    break;
  }
  std::vector<int> kids;
  for (int child : from.children)
    kids.push_back(flatten(region, child, nodes, children));
  node.first = static_cast<int>(children.size());
  node.count = static_cast<int>(kids.size());
  children.insert(children.end(), kids.begin(), kids.end());
  nodes.push_back(node);
  return static_cast<int>(nodes.size()) - 1;
}

// The halfspaces of a region made of intersections and halfspaces only;
// false when it has anything else.
bool plainSides(const Region& region, int index, std::vector<std::pair<int, bool>>& sides) {
  const RegionNode& node = region.nodes[index];
  if (node.kind == RegionNode::Kind::halfspace) {
    sides.emplace_back(node.surface, node.negative);
    return true;
  }
  if (node.kind != RegionNode::Kind::intersection)
    return false;
  for (int child : node.children)
    if (!plainSides(region, child, sides))
      return false;
  return true;
}

} // namespace

Tracker::Tracker(const Model& model) : model_(model) {
  const int cellCount = static_cast<int>(model.cells.size());
  cells_.resize(cellCount);
  neighbours_.resize(model.surfaces.size());
  roots_.resize(cellCount);
  for (int c = 0; c < cellCount; ++c) {
    const Region& region = model.cells[c].region;
    roots_[c] = region.nodes.empty() ? -1 : flatten(region, region.root, nodes_, children_);
    std::vector<std::pair<int, bool>> sides;
    cells_[c].plain = !region.nodes.empty() && plainSides(region, region.root, sides);
    for (const auto& side : sides)
      cells_[c].sides.push_back({side.first, side.second});
  }
  // The surfaces of each cell, through "#n" too: the cells reached from it
  // walked with a stack (chains of "#n" may be long).
  std::vector<char> reached(cellCount), used(model.surfaces.size());
  std::vector<int> stack;
  for (int c = 0; c < cellCount; ++c) {
    std::fill(reached.begin(), reached.end(), 0);
    std::fill(used.begin(), used.end(), 0);
    stack.assign(1, c);
    reached[c] = 1;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      for (const RegionNode& node : model.cells[at].region.nodes) {
        if (node.kind == RegionNode::Kind::halfspace)
          used[node.surface] = 1;
        else if (node.kind == RegionNode::Kind::cellComplement && !reached[node.cell]) {
          reached[node.cell] = 1;
          stack.push_back(node.cell);
        }
      }
    }
    for (std::size_t s = 0; s < used.size(); ++s)
      if (used[s]) {
        cells_[c].surfaces.push_back(static_cast<int>(s));
        neighbours_[s].push_back(c);
      }
  }
}

double Tracker::nudge(Vec3 p) {
  const double size = std::max({1.0, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
  return 1e-9 * size;
}

int Tracker::cellAt(Vec3 point) const {
  std::vector<int>& cells = scratch().cells;
  pointLocator(model_).cellsAt(point, cells);
  return cells.empty() ? -1 : cells.front();
}

bool Tracker::contains(int cell, Vec3 point) const {
  if (roots_[cell] < 0)
    return false;
  RegionEvaluator evaluator(*this, nodes_, children_, roots_, point, -1, 0);
  return evaluator.inside(cell);
}

Tracker::Crossing Tracker::distanceToBoundary(int cell, Vec3 point, Vec3 direction,
                                              int onSurface) const {
  const CellData& data = cells_[cell];
  Crossing best;
  SurfaceRoot roots[kMaxSurfaceRoots];
  if (data.plain) {
    // Inside an intersection, the first crossing that leaves any of its
    // halfspaces leaves the cell.
    for (const Side& side : data.sides) {
      const int count = surfaceRoots(model_.surfaces[side.surface], point, direction, 0.0,
                                     best.distance, side.surface == onSurface, roots);
      for (int i = 0; i < count; ++i)
        if (roots[i].rising == side.negative) {
          if (roots[i].t < best.distance)
            best = {roots[i].t, side.surface};
          break;
        }
    }
    return best;
  }
  // Otherwise the crossings of every surface the region depends on, in
  // order, until one where the point beyond is out of the cell.
  std::vector<Scratch::Root>& all = scratch().roots;
  all.clear();
  for (int s : data.surfaces) {
    const int count = surfaceRoots(model_.surfaces[s], point, direction, 0.0,
                                   std::numeric_limits<double>::infinity(), s == onSurface, roots);
    for (int i = 0; i < count; ++i)
      all.push_back({roots[i].t, s, roots[i].rising});
  }
  std::sort(all.begin(), all.end(), [](const Scratch::Root& a, const Scratch::Root& b) {
    return a.t < b.t || (a.t == b.t && a.surface < b.surface);
  });
  for (const Scratch::Root& root : all) {
    const Vec3 at = point + root.t * direction;
    RegionEvaluator evaluator(*this, nodes_, children_, roots_, nudgedPast(at, direction),
                              root.surface, root.rising ? 1 : -1);
    if (!evaluator.inside(cell))
      return {root.t, root.surface};
  }
  return best;
}

int Tracker::cellEntered(int fromCell, int surface, Vec3 point, Vec3 direction) const {
  const Vec3 beyond = nudgedPast(point, direction);
  // The side of the crossed surface the particle moves to: from the
  // direction, which rounding of the point cannot spoil; along a tangent,
  // from the point beyond.
  const double along = dot(surfaceGradient(model_.surfaces[surface], point), direction);
  const int side = along > 0 ? 1 : along < 0 ? -1 : 0;
  const int forced = side != 0 ? surface : -1;
  for (int c : neighbours_[surface]) {
    if (c == fromCell || roots_[c] < 0)
      continue;
    RegionEvaluator evaluator(*this, nodes_, children_, roots_, beyond, forced, side);
    if (evaluator.inside(c))
      return c;
  }
  return cellAt(beyond);
}

Vec3 Tracker::normal(int surface, Vec3 point) const {
  const Vec3 g = surfaceGradient(model_.surfaces[surface], point);
  const double length = norm(g);
  return length > 0 ? g / length : Vec3{};
}

} // namespace geometry
