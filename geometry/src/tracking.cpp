#include "geometry/tracking.h"

#include "model_bounds.h"
#include "point_locator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace geometry {
namespace {

// A stretch [from, to] of a ray inside a region and the surfaces bounding it
// (-1: the end of the range looked at).
struct Stretch {
  double from, to;
  int fromSurface, toSurface;
};

// Per-thread memory of the queries, grown on a thread's first queries and
// used again after: the stretches of the parts of a region along a ray
// (used as a stack), the values of cells named by "#n" during one
// evaluation at a point, the cells found at a point.
struct Scratch {
  std::vector<Stretch> stretches;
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
  bool nodeInside(int index) { return node(index) > 0; }

private:
  int surfaceSign(int s) const {
    if (s == forcedSurface_)
      return forcedSign_;
    return tracker_.model().surfaces[s].positive(point_) ? 1 : -1;
  }
  int cellValue(int c) {
    if (!tracker_.cellMayHold(c, point_))
      return -1;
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

// The stretches of a ray p + t u inside the nodes of flattened regions,
// ascending and apart, within a range [lo, hi] of t. They are kept on the
// scratch's stack: a query returns where its stretches start, and they run
// to the stack's end.
class RayStretches {
public:
  RayStretches(const Tracker& tracker, const std::vector<Tracker::Node>& nodes,
               const std::vector<int>& children, const std::vector<int>& roots, Vec3 point,
               Vec3 direction, int onSurface)
      : tracker_(tracker), nodes_(nodes), children_(children), roots_(roots), point_(point),
        direction_(direction), inverse_{1 / direction.x, 1 / direction.y, 1 / direction.z},
        tolerance_(Tracker::nudge(point)), onSurface_(onSurface), stack_(scratch().stretches) {}

  std::size_t node(int index, double lo, double hi) {
    // A bounded part has no stretch outside its box.
    if (tracker_.nodeBounded_[index] && !inBox(tracker_.nodeBoxes_[index], lo, hi))
      return stack_.size();
    return inside(index, lo, hi);
  }

  // A cell has no stretch outside its box.
  std::size_t cell(int c, double lo, double hi) {
    if (roots_[c] < 0 || (tracker_.cellBounded(c) && !inBox(tracker_.cellBox(c), lo, hi)))
      return stack_.size();
    return inside(roots_[c], lo, hi);
  }

  const Stretch& at(std::size_t i) const { return stack_[i]; }
  std::size_t end() const { return stack_.size(); }
  void drop(std::size_t first) { stack_.resize(first); }

private:
  // The part [lo, hi] of the ray inside the box (false: it misses), with
  // the direction's inverse: a zero component gives infinities, and the
  // NaN of 0 * infinity is passed over by max and min.
  bool inBox(const Box& box, double& lo, double& hi) const {
    for (int axis = 0; axis < 3; ++axis) {
      const double o = component(point_, axis), inv = component(inverse_, axis);
      double a = (component(box.lo, axis) - o) * inv, b = (component(box.hi, axis) - o) * inv;
      if (a > b)
        std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    }
    return lo <= hi;
  }

  std::size_t inside(int index, double lo, double hi) {
    const Tracker::Node& n = nodes_[index];
    switch (n.kind) {
    case Tracker::Node::Kind::halfspace:
      return halfspace(n.index, n.negative, lo, hi);
    case Tracker::Node::Kind::intersection:
      return n.plain ? sides(n, lo, hi) : combine(n, lo, hi);
    case Tracker::Node::Kind::union_:
      return combine(n, lo, hi);
    case Tracker::Node::Kind::complement:
      return complement(node(children_[n.first], lo, hi), lo, hi);
    case Tracker::Node::Kind::cellComplement:
      return complement(cell(n.index, lo, hi), lo, hi);
    }
    return stack_.size();
  }

  // Where the line is on the surface's side: between its crossings, each of
  // which says the side after it. Without a crossing, the side of a point
  // inside the range.
  // The side of the surface the whole range lies on, the line crossing it
  // nowhere there: the side at the quarter, half and three quarters of the
  // range (or 1, 10 and 100 past its start) with the largest value, so that
  // a touch of a tangent line, where the value is zero to rounding, never
  // decides.
  bool sideOver(const Surface& surface, double lo, double hi) const {
    const double at[3] = {0.25, 0.5, 0.75}, past[3] = {1, 10, 100};
    double value = 0;
    for (int i = 0; i < 3; ++i) {
      const double t = std::isfinite(hi) ? lo + at[i] * (hi - lo) : lo + past[i];
      const double v = surface.value(point_ + t * direction_);
      if (std::abs(v) > std::abs(value))
        value = v;
    }
    return value >= 0;
  }

  static constexpr int kMaxSideStretches = kMaxSurfaceRoots + 1;
  int sideStretches(int s, bool negative, double lo, double hi, Stretch* out) const {
    SurfaceRoot roots[kMaxSurfaceRoots];
    const Surface& surface = tracker_.model().surfaces[s];
    const int count = surfaceRoots(surface, point_, direction_, lo, hi, s == onSurface_, roots);
    bool in = count > 0 ? roots[0].rising == negative : sideOver(surface, lo, hi) != negative;
    int stretches = 0;
    double from = lo;
    int fromSurface = -1;
    for (int i = 0; i < count; ++i) {
      if (in && roots[i].t > from)
        out[stretches++] = {from, roots[i].t, fromSurface, s};
      in = roots[i].rising != negative;
      from = roots[i].t;
      fromSurface = s;
    }
    if (in && hi > from)
      out[stretches++] = {from, hi, fromSurface, -1};
    return stretches;
  }

  std::size_t halfspace(int s, bool negative, double lo, double hi) {
    const std::size_t first = stack_.size();
    Stretch out[kMaxSideStretches];
    const int count = sideStretches(s, negative, lo, hi, out);
    stack_.insert(stack_.end(), out, out + count);
    return first;
  }

  // An intersection of halfspaces, side by side in local memory: each side
  // looked at only over the hull of what is left.
  std::size_t sides(const Tracker::Node& n, double lo, double hi) {
    constexpr int kMax = 64;
    Stretch one[kMax], other[kMax], side[kMaxSideStretches];
    Stretch *current = one, *next = other;
    int count = 1;
    current[0] = {lo, hi, -1, -1};
    for (int c = 0; c < n.count && count > 0; ++c) {
      const Tracker::Node& h = nodes_[children_[n.first + c]];
      const int m =
          sideStretches(h.index, h.negative, current[0].from, current[count - 1].to, side);
      if (count + m > kMax)
        return combine(n, lo, hi); // more pieces than kept here: the general way
      int k = 0;
      for (int i = 0, j = 0; i < count && j < m;) {
        const Stretch& x = current[i];
        const Stretch& y = side[j];
        const Stretch& start = x.from >= y.from ? x : y;
        const Stretch& stop = x.to <= y.to ? x : y;
        if (start.from < stop.to)
          next[k++] = {start.from, stop.to, start.fromSurface, stop.toSurface};
        (x.to <= y.to ? i : j)++;
      }
      std::swap(current, next);
      count = k;
    }
    const std::size_t first = stack_.size();
    stack_.insert(stack_.end(), current, current + count);
    return first;
  }

  // The gaps between the stretches from `first` on, within [lo, hi], in
  // their place; gaps and stretches shorter than the tolerance count for
  // nothing.
  std::size_t complement(std::size_t first, double lo, double hi) {
    const std::size_t count = stack_.size() - first;
    double from = lo;
    int fromSurface = -1;
    for (std::size_t i = 0; i < count; ++i) {
      const Stretch s = stack_[first + i];
      if (s.to - s.from < tolerance_)
        continue; // a sliver of rounding at a corner, no piece of the part
      if (s.from > from + tolerance_)
        stack_.push_back({from, s.from, fromSurface, s.fromSurface});
      from = s.to;
      fromSurface = s.toSurface;
    }
    if (hi > from)
      stack_.push_back({from, hi, fromSurface, -1});
    return moveDown(first, first + count);
  }

  // The intersection or union of the children, one child at a time; later
  // children of an intersection are looked at only over the hull of what is
  // left, and an empty intersection or a union covering the range stops.
  std::size_t combine(const Tracker::Node& n, double lo, double hi) {
    const bool intersection = n.kind == Tracker::Node::Kind::intersection;
    const std::size_t first = node(children_[n.first], lo, hi);
    for (int i = 1; i < n.count; ++i) {
      const std::size_t size = stack_.size() - first;
      if (intersection && size == 0)
        break;
      if (!intersection && size == 1 && stack_[first].from <= lo && stack_[first].to >= hi)
        break;
      double from = lo, to = hi;
      if (intersection) {
        from = stack_[first].from;
        to = stack_.back().to;
      }
      const std::size_t second = node(children_[n.first + i], from, to);
      merge(first, second, intersection);
    }
    return first;
  }

  // The stretches [a, b) and [b, end) combined, in place of both.
  void merge(std::size_t a, std::size_t b, bool intersection) {
    const std::size_t e = stack_.size();
    std::size_t i = a, j = b;
    if (intersection) {
      while (i < b && j < e) {
        const Stretch x = stack_[i], y = stack_[j];
        const Stretch& start = x.from >= y.from ? x : y;
        const Stretch& stop = x.to <= y.to ? x : y;
        if (start.from < stop.to)
          stack_.push_back({start.from, stop.to, start.fromSurface, stop.toSurface});
        (x.to <= y.to ? i : j)++;
      }
    } else {
      Stretch current{0, 0, -1, -1};
      bool open = false;
      while (i < b || j < e) {
        const bool takeFirst = j >= e || (i < b && stack_[i].from <= stack_[j].from);
        const Stretch next = takeFirst ? stack_[i++] : stack_[j++];
        if (open && next.from <= current.to + tolerance_) {
          if (next.to > current.to) {
            current.to = next.to;
            current.toSurface = next.toSurface;
          }
          continue;
        }
        if (open)
          stack_.push_back(current);
        current = next;
        open = true;
      }
      if (open)
        stack_.push_back(current);
    }
    moveDown(a, e);
  }

  // Moves the stretches from `from` on down to `to`; returns `to`.
  std::size_t moveDown(std::size_t to, std::size_t from) {
    std::copy(stack_.begin() + static_cast<std::ptrdiff_t>(from), stack_.end(),
              stack_.begin() + static_cast<std::ptrdiff_t>(to));
    stack_.resize(stack_.size() - (from - to));
    return to;
  }

  const Tracker& tracker_;
  const std::vector<Tracker::Node>& nodes_;
  const std::vector<int>& children_;
  const std::vector<int>& roots_;
  Vec3 point_, direction_, inverse_;
  // Stretches closer than this are one: two pieces of a union touching at
  // a point (legs tangent to each other) leave no gap between them, and a
  // cell met only at a corner (its planes crossed at one point) leaves no
  // hole in its complement.
  double tolerance_;
  int onSurface_;
  std::vector<Stretch>& stack_;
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
  node.plain = node.kind == Tracker::Node::Kind::intersection &&
               std::all_of(kids.begin(), kids.end(),
                           [&](int k) { return nodes[k].kind == Tracker::Node::Kind::halfspace; });
  children.insert(children.end(), kids.begin(), kids.end());
  nodes.push_back(node);
  return static_cast<int>(nodes.size()) - 1;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr Box kEverywhere{{-kInfinity, -kInfinity, -kInfinity}, {kInfinity, kInfinity, kInfinity}};

Box joined(const Box& a, const Box& b) {
  return {{std::min(a.lo.x, b.lo.x), std::min(a.lo.y, b.lo.y), std::min(a.lo.z, b.lo.z)},
          {std::max(a.hi.x, b.hi.x), std::max(a.hi.y, b.hi.y), std::max(a.hi.z, b.hi.z)}};
}

Box common(const Box& a, const Box& b) {
  return {{std::max(a.lo.x, b.lo.x), std::max(a.lo.y, b.lo.y), std::max(a.lo.z, b.lo.z)},
          {std::min(a.hi.x, b.hi.x), std::min(a.hi.y, b.hi.y), std::min(a.hi.z, b.hi.z)}};
}

// A box holding one side of a surface, infinite where the side is
// unbounded: an axis plane bounds one coordinate; the inside of an
// ellipsoid, of a cylinder about an axis direction or of a torus, the
// coordinates across it.
Box sideBox(const Surface& s, bool negative) {
  Box box = kEverywhere;
  if (s.shape == Surface::Shape::torus) {
    if (!negative)
      return box;
    const Torus& t = s.torus;
    for (int i = 0; i < 3; ++i) {
      const double along = std::abs(component(t.axis, i));
      const double half = along * t.b + std::sqrt(std::max(0.0, 1 - along * along)) * (t.a + t.c);
      component(box.lo, i) = component(t.centre, i) - half;
      component(box.hi, i) = component(t.centre, i) + half;
    }
    return box;
  }
  if (s.sheet)
    return box;
  const Quadric& q = s.quadric;
  const double second[3] = {q.a, q.b, q.c}, linear[3] = {q.g, q.h, q.j};
  if (q.d != 0 || q.e != 0 || q.f != 0) {
    Box e;
    return negative && ellipsoidBox(q, e) ? e : box;
  }
  if (q.a == 0 && q.b == 0 && q.c == 0) {
    // n x_i + k < 0 on the negative side of an axis plane.
    int axis = -1;
    for (int i = 0; i < 3; ++i)
      if (linear[i] != 0)
        axis = axis == -1 ? i : 3;
    if (axis < 0 || axis > 2)
      return box;
    const double at = -q.k / linear[axis];
    const bool below = (linear[axis] > 0) == negative;
    (below ? component(box.hi, axis) : component(box.lo, axis)) = at;
    return box;
  }
  // sum a_i (x_i - c_i)^2 + k' < 0, the axes without a square free of
  // linear terms: bounded across the axes with one.
  if (!negative)
    return box;
  double rest = q.k;
  Vec3 centre;
  for (int i = 0; i < 3; ++i) {
    if (second[i] < 0 || (second[i] == 0 && linear[i] != 0))
      return box;
    if (second[i] > 0) {
      component(centre, i) = -linear[i] / (2 * second[i]);
      rest -= second[i] * component(centre, i) * component(centre, i);
    }
  }
  if (rest >= 0)
    return box;
  for (int i = 0; i < 3; ++i)
    if (second[i] > 0) {
      const double half = std::sqrt(-rest / second[i]);
      component(box.lo, i) = component(centre, i) - half;
      component(box.hi, i) = component(centre, i) + half;
    }
  return box;
}

bool finite(const Box& b) {
  return std::isfinite(b.lo.x) && std::isfinite(b.lo.y) && std::isfinite(b.lo.z) &&
         std::isfinite(b.hi.x) && std::isfinite(b.hi.y) && std::isfinite(b.hi.z);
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
    if (roots_[c] >= 0)
      splitRegion(roots_[c], cells_[c]);
  }
  // A box around each part of a region that its sides bound, and around
  // each cell (bounded by its region, and by the point locator's octree
  // unless the cell reaches its bounds); widened by far more than rounding.
  auto widened = [](const Box& box) {
    const double lo = 1e3 * nudge(box.lo), hi = 1e3 * nudge(box.hi);
    return Box{box.lo - Vec3{lo, lo, lo}, box.hi + Vec3{hi, hi, hi}};
  };
  nodeBoxes_.resize(nodes_.size());
  nodeBounded_.resize(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Box box = regionBox(static_cast<int>(i));
    if (finite(box)) {
      nodeBoxes_[i] = widened(box);
      nodeBounded_[i] = 1;
    }
  }
  const PointLocator& locator = pointLocator(model);
  for (int c = 0; c < cellCount; ++c) {
    Box box = roots_[c] >= 0 ? regionBox(roots_[c]) : kEverywhere;
    if (const std::optional<Box> octree = locator.cellBounds(c))
      box = common(box, *octree);
    if (finite(box)) {
      cells_[c].bounded = true;
      cells_[c].box = widened(box);
    }
  }
  // The surfaces of each cell, through "#n" too, the cells reached from it
  // walked with a stack (chains of "#n" may be long); the cell is a
  // neighbour of each.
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

Box Tracker::regionBox(int index) const {
  const Node& n = nodes_[index];
  switch (n.kind) {
  case Node::Kind::halfspace:
    return sideBox(model_.surfaces[n.index], n.negative);
  case Node::Kind::intersection: {
    Box box = kEverywhere;
    for (int i = 0; i < n.count; ++i)
      box = common(box, regionBox(children_[n.first + i]));
    return box;
  }
  case Node::Kind::union_: {
    Box box = regionBox(children_[n.first]);
    for (int i = 1; i < n.count; ++i)
      box = joined(box, regionBox(children_[n.first + i]));
    return box;
  }
  case Node::Kind::complement:
  case Node::Kind::cellComplement:
    break;
  }
  return kEverywhere;
}

void Tracker::splitRegion(int index, CellData& data) const {
  const Node& n = nodes_[index];
  if (n.kind == Node::Kind::halfspace)
    data.sides.push_back({n.index, n.negative});
  else if (n.kind == Node::Kind::intersection)
    for (int i = 0; i < n.count; ++i)
      splitRegion(children_[n.first + i], data);
  else
    data.parts.push_back(index);
}

bool Tracker::cellMayHold(int cell, Vec3 point) const {
  return !cells_[cell].bounded || cells_[cell].box.contains(point);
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
  if (roots_[cell] < 0 || !cellMayHold(cell, point))
    return false;
  RegionEvaluator evaluator(*this, nodes_, children_, roots_, point, -1, 0);
  return evaluator.inside(cell);
}

Tracker::Crossing Tracker::distanceToBoundary(int cell, Vec3 point, Vec3 direction, int onSurface,
                                              double maxDistance) const {
  const CellData& data = cells_[cell];
  // Crossings within rounding behind the point count as at the point: a
  // point on an edge may lie a rounding error past the second surface.
  const double behind = -nudge(point);
  Crossing best{maxDistance, -1};
  SurfaceRoot roots[kMaxSurfaceRoots];
  // Inside an intersection, the first crossing that leaves any of its
  // halfspaces leaves the cell.
  for (const Side& side : data.sides) {
    const int count = surfaceRoots(model_.surfaces[side.surface], point, direction, behind,
                                   best.distance, side.surface == onSurface, roots);
    for (int i = 0; i < count; ++i)
      if (roots[i].rising == side.negative) {
        if (roots[i].t < best.distance)
          best = {std::max(0.0, roots[i].t), side.surface};
        break;
      }
  }
  // Each other part (a union, a complement, "#n") holds the ray over
  // stretches; the cell ends where the first stretch of one of them ends.
  RayStretches stretches(*this, nodes_, children_, roots_, point, direction, onSurface);
  for (int part : data.parts) {
    const std::size_t first = stretches.node(part, behind, best.distance);
    const bool holds = first < stretches.end() && stretches.at(first).from <= -behind;
    if (holds && stretches.at(first).toSurface >= 0)
      best = {std::max(0.0, stretches.at(first).to), stretches.at(first).toSurface};
    else if (!holds) {
      // The point is not in the cell after all (rounding at an edge):
      // leave at once, by the surface where the part would begin.
      int s = first < stretches.end() ? stretches.at(first).fromSurface : -1;
      if (s < 0)
        s = onSurface >= 0 ? onSurface : data.surfaces.empty() ? -1 : data.surfaces.front();
      best = {0, s};
    }
    stretches.drop(first);
    if (!holds)
      break;
  }
  if (best.surface < 0)
    best.distance = std::numeric_limits<double>::infinity();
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
    if (c == fromCell || roots_[c] < 0 || !cellMayHold(c, beyond))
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
