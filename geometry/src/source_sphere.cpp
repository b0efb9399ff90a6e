/*
 * Recognises a source cell that is the inside of a single sphere, and finds which cells outside an
 * allowed list a ball reaches. SourceSphereSearch can first try one box around the ball, which may
 * settle the question at once; otherwise SphereSearch divides the ball's box into octants until
 * each cell asked about is reached, ruled out or tested at points of the smallest boxes. Box
 * values are three-valued: positive inside, negative outside, 0 undecided. A search that exhausts
 * its budget throws instead of returning a partial answer.
 */
#include "geometry/source_sphere.h"

#include "box_classifier.h"
#include "geometry/point_query.h"
#include "model_bounds.h"
#include "point_locator.h"

#include <algorithm>
#include <cmath>

namespace geometry {
namespace {

// Boxes are cut down to this edge (cm): any region reaching 0.02 cm into
// the ball holds a whole box of this size there, and with it the box's
// centre, which is tested.
constexpr double kFinestBox = 0.01;

// Clamping the point to the box gives the box's nearest point; the result is 0 for a point inside.
double distanceSquared(Vec3 p, const Box& box) {
  const Vec3 q{std::clamp(p.x, box.lo.x, box.hi.x), std::clamp(p.y, box.lo.y, box.hi.y),
               std::clamp(p.z, box.lo.z, box.hi.z)};
  return dot(p - q, p - q);
}

class SphereSearch {
public:
  SphereSearch(const Model& model, Vec3 centre, double radius, const WorkBudget* budget)
      : model_(model), locator_(pointLocator(model, budget)), budget_(budget), centre_(centre),
        radius_(radius), reached_(model.cells.size(), false) {}

  std::vector<bool> run(const std::vector<int>& candidates) {
    // The centre is tested apart from the boxes because a ball of radius 0 has no open interior:
    // search then returns at once, and these are the only cells found.
    for (int c : cellsAt(model_, centre_))
      reached_[c] = true;
    sought_.assign(model_.cells.size(), false);
    for (int c : candidates)
      sought_[c] = true;
    std::vector<int> all(model_.cells.size());
    for (std::size_t c = 0; c < all.size(); ++c)
      all[c] = static_cast<int>(c);
    const Vec3 r{radius_, radius_, radius_};
    search({centre_ - r, centre_ + r}, all, std::vector<std::int8_t>(model_.surfaces.size(), 0));
    return reached_;
  }

private:
  // Strict, to agree with search, which drops boxes that only touch the ball.
  bool inBall(Vec3 p) const { return dot(p - centre_, p - centre_) < radius_ * radius_; }
  bool open(int c) const { return sought_[c] && !reached_[c]; }

  // `parentPossible`: the cells that may hold a point of the box, reached or
  // not (a cell's "#n" needs the other cell's value over the box).
  void search(const Box& box, const std::vector<int>& parentPossible,
              std::vector<std::int8_t> signs) {
    if (distanceSquared(centre_, box) >= radius_ * radius_)
      return;
    // Cells reached in earlier boxes no longer count as open, so the search gets cheaper as it
    // finds them.
    if (std::none_of(parentPossible.begin(), parentPossible.end(),
                     [this](int c) { return open(c); }))
      return;
    if (budget_ && budget_->spent())
      throw WorkUnfinished("the source-sphere search");
    std::vector<std::int8_t> values;
    classifyBox(model_, locator_.ownSurfaces(), box, parentPossible, signs, values);
    std::vector<int> possible, partial;
    for (int c : parentPossible) {
      // Undecided cells stay as well as those containing the box; only cells wholly outside are
      // dropped for the octants.
      if (values[c] >= 0)
        possible.push_back(c);
      if (!open(c))
        continue;
      if (values[c] > 0)
        reached_[c] = true; // the whole box is in the cell, and the box meets the ball
      else if (values[c] == 0)
        partial.push_back(c);
    }
    if (partial.empty())
      return;
    const Vec3 size = box.hi - box.lo;
    // The longest edge decides: a box of edge 10 is halved ten times, to about 0.0098.
    if (std::max({size.x, size.y, size.z}) <= kFinestBox) {
      // The box's point nearest the ball's centre lies in the ball, or the distance test above
      // would have returned. So at least one point is tested even when the box's centre falls
      // outside the ball.
      const Vec3 nearest{std::clamp(centre_.x, box.lo.x, box.hi.x),
                         std::clamp(centre_.y, box.lo.y, box.hi.y),
                         std::clamp(centre_.z, box.lo.z, box.hi.z)};
      for (Vec3 p : {box.centre(), nearest})
        if (inBall(p))
          for (int c : partial)
            if (!reached_[c] && cellContains(model_, c, p))
              reached_[c] = true;
      return;
    }
    for (int octant = 0; octant < 8; ++octant) {
      Box child = box.octant(octant);
      // The signs are passed by value, so what one octant's search changes does not reach its
      // siblings.
      search(child, possible, signs);
    }
  }

  const Model& model_;
  const PointLocator& locator_;
  const WorkBudget* budget_;
  Vec3 centre_;
  double radius_;
  std::vector<bool> reached_;
  std::vector<bool> sought_; // the cells asked about
};

// The cells (indices) other than the allowed ones (numbers).
std::vector<int> otherCells(const Model& model, const std::vector<int>& allowedCells) {
  std::vector<int> cells;
  for (std::size_t c = 0; c < model.cells.size(); ++c)
    if (std::find(allowedCells.begin(), allowedCells.end(), model.cells[c].number) ==
        allowedCells.end())
      cells.push_back(static_cast<int>(c));
  return cells;
}

} // namespace

std::optional<SourceSphere> sourceSphereOf(const Model& model, int sourceCell) {
  // A cell named by the model's own source takes precedence over the argument.
  const int cell =
      model.cellIndex(model.source && model.source->cell ? *model.source->cell : sourceCell);
  if (cell < 0)
    return std::nullopt;
  const Region& region = model.cells[cell].region;
  const RegionNode& root = region.nodes[region.root];
  // The cell must be the negative side of one surface and nothing else; any further surface makes
  // the root an intersection or union.
  if (root.kind != RegionNode::Kind::halfspace || !root.negative || root.surface < 0)
    return std::nullopt;
  const Surface& s = model.surfaces[root.surface];
  const Quadric& q = s.quadric;
  if (s.shape != Surface::Shape::quadric || s.mnemonic.empty() || s.mnemonic[0] != 's' ||
      s.mnemonic == "sq" || q.a != 1 || q.b != 1 || q.c != 1)
    return std::nullopt;
  SourceSphere source;
  // Completing the square: with g = -4, h = j = 0 and k = -5 the centre is (2, 0, 0) and the
  // radius is sqrt(4 + 5) = 3. The max keeps a negative value out of the square root.
  source.sphere.centre = -0.5 * Vec3{q.g, q.h, q.j};
  source.sphere.radius =
      std::sqrt(std::max(0.0, dot(source.sphere.centre, source.sphere.centre) - q.k));
  source.surface = root.surface;
  source.line = s.line;
  return source;
}

// The sphere's surface keeps its index, but its function becomes the constant 1: every point is on
// its positive side, so the source cell is empty and no line crosses the surface. Other cells
// using that surface see the same change. Without a recognised sphere the copy is unchanged.
Model withoutSourceSphere(const Model& model, int sourceCell) {
  Model copy = model;
  if (const std::optional<SourceSphere> source = sourceSphereOf(model, sourceCell)) {
    Surface& s = copy.surfaces[source->surface];
    s.quadric = Quadric{};
    s.quadric.k = 1;
  }
  return copy;
}

SourceSphereSearch::SourceSphereSearch(const Model& model)
    : model_(model), ownSurfaces_(ownSurfaces(model)) {}

// A true result is conclusive, a false one is not: the box reaches twice the radius from the
// centre (radius 3 gives edge 12), and an undecided cell already counts as not clear.
bool SourceSphereSearch::boxClear(const Sphere& sphere,
                                  const std::vector<int>& allowedCells) const {
  const double reach = 2 * std::max(sphere.radius, 0.0);
  if (!std::isfinite(sphere.centre.x) || !std::isfinite(sphere.centre.y) ||
      !std::isfinite(sphere.centre.z) || !std::isfinite(reach))
    return false;
  const Box box{sphere.centre - Vec3{reach, reach, reach},
                sphere.centre + Vec3{reach, reach, reach}};
  // Every cell is classified, so that "#n" of an allowed cell is known too.
  std::vector<int> all(model_.cells.size());
  for (std::size_t c = 0; c < all.size(); ++c)
    all[c] = static_cast<int>(c);
  std::vector<std::int8_t> signs(model_.surfaces.size(), 0), values;
  classifyBox(model_, ownSurfaces_, box, all, signs, values);
  for (int c : otherCells(model_, allowedCells))
    if (values[c] >= 0)
      return false;
  return true;
}

// An empty result means that no other cell was found. The order matters: the non-finite check must
// precede the search, whose box would otherwise have no usable bounds.
SphereReach SourceSphereSearch::reach(const Sphere& sphere, const std::vector<int>& allowedCells,
                                      bool boxTestFirst, const WorkBudget* budget) const {
  if (boxTestFirst && boxClear(sphere, allowedCells))
    return {};
  const std::vector<int> candidates = otherCells(model_, allowedCells);
  const Vec3 centre = sphere.centre;
  double radius = sphere.radius;
  SphereReach reach;
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
      !std::isfinite(radius)) {
    reach.leavesWorldBox = true; // no place at all
    return reach;
  }
  // A negative radius is treated as 0, which leaves only the centre to test.
  if (!(radius > 0))
    radius = 0;
  const std::vector<bool> reached = SphereSearch(model_, centre, radius, budget).run(candidates);
  // Only candidates are read, because run also marks allowed cells that hold the centre.
  for (int c : candidates) {
    if (!reached[c])
      continue;
    // Cells of zero importance are reported by the flag alone and never listed.
    if (model_.cells[c].importance == 0.0)
      reach.leavesWorldBox = true;
    else
      reach.cells.push_back(c);
  }
  return reach;
}

// Builds the search object, and with it the own surfaces, on every call; for many spheres on one
// model, keep one SourceSphereSearch.
bool sphereBoxClear(const Model& model, const Sphere& sphere,
                    const std::vector<int>& allowedCells) {
  return SourceSphereSearch(model).boxClear(sphere, allowedCells);
}

SphereReach sourceSphereReach(const Model& model, const Sphere& sphere,
                              const std::vector<int>& allowedCells, bool boxTestFirst,
                              const WorkBudget* budget) {
  return SourceSphereSearch(model).reach(sphere, allowedCells, boxTestFirst, budget);
}

} // namespace geometry
