#include "geometry/volume.h"

#include "geometry/threads.h"

#include "box_classifier.h"
#include "point_locator.h"
#include "region_eval.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <omp.h>
#include <random>

namespace geometry {
namespace {

// Batches per axis and round; their spread gives the standard deviation.
// The three axes are weighed by their own spreads: a thin shell along one
// axis is measured much better by lines across it.
constexpr int kBatchesPerAxis = 12;
constexpr int kBatches = 3 * kBatchesPerAxis;

// Cells of up to this many surfaces are evaluated directly at a point, a
// few surface values, and so are cells of as many own surfaces and at most
// kDirectComplements "#n" (a chain of "#n" is mostly decided by the cell's
// own surfaces); others (many "#n") through the point locator.
constexpr std::size_t kDirectSurfaces = 16;
constexpr int kDirectComplements = 2;

bool evaluatedDirectly(const Model& model, const PointLocator& locator, int cell) {
  if (locator.cellSurfaces()[cell].size() <= kDirectSurfaces)
    return true;
  const std::vector<RegionNode>& nodes = model.cells[cell].region.nodes;
  const auto complements = std::count_if(nodes.begin(), nodes.end(), [](const RegionNode& n) {
    return n.kind == RegionNode::Kind::cellComplement;
  });
  return locator.ownSurfaces()[cell].size() <= kDirectSurfaces && complements <= kDirectComplements;
}

bool holds(const Model& model, const PointLocator& locator, int cell, Vec3 point,
           std::vector<int>& cells) {
  if (evaluatedDirectly(model, locator, cell)) {
    auto context =
        directContext(model, [&](int s) { return model.surfaces[s].positive(point) ? 1 : -1; });
    return evaluateRegion(model.cells[cell].region, context) > 0;
  }
  locator.cellsAt(point, cells);
  return std::binary_search(cells.begin(), cells.end(), cell);
}

// The halfspaces every point of the cell lies in: the root's, or those
// directly under a root intersection (a cell's own bounds, "-k 7" of
// "-k 7 #9").
void gateHalfspaces(const Region& region, std::vector<const RegionNode*>& gates) {
  gates.clear();
  const RegionNode& root = region.nodes[region.root];
  if (root.kind == RegionNode::Kind::halfspace)
    gates.push_back(&root);
  if (root.kind == RegionNode::Kind::intersection)
    for (int child : root.children)
      if (region.nodes[child].kind == RegionNode::Kind::halfspace)
        gates.push_back(&region.nodes[child]);
}

// The length of line inside the cell between t = lo and hi, cut at the
// crossings of `surfaces`, each piece classified at its middle.
double piecesInside(const Model& model, const PointLocator& locator, int cell, Vec3 origin,
                    Vec3 direction, double lo, double hi, const std::vector<int>& surfaces,
                    std::vector<double>& cuts, std::vector<int>& cells) {
  cuts.assign(1, lo);
  for (int s : surfaces)
    surfaceCrossings(model.surfaces[s], origin, direction, lo, hi, cuts);
  cuts.push_back(hi);
  std::sort(cuts.begin(), cuts.end());
  double inside = 0;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double piece = cuts[i + 1] - cuts[i];
    if (piece > 0 &&
        holds(model, locator, cell, origin + (0.5 * (cuts[i] + cuts[i + 1])) * direction, cells))
      inside += piece;
  }
  return inside;
}

// `surfaces`: those of the cell's surfaces a line inside it can cross
// (relevantSurfaces).
double cellLength(const Model& model, const PointLocator& locator, int cell,
                  const std::vector<int>& surfaces, Vec3 origin, Vec3 direction, double length,
                  std::vector<double>& cuts, std::vector<int>& cells) {
  std::vector<const RegionNode*> gates;
  if (surfaces.size() > kDirectSurfaces)
    gateHalfspaces(model.cells[cell].region, gates);
  if (gates.empty())
    return piecesInside(model, locator, cell, origin, direction, 0, length, surfaces, cuts, cells);
  // A cell of many surfaces (through "#n"): first the stretches of line
  // inside its own bounds, then only there the crossings of the others, so
  // that a long "#n" chain costs root finding, not point queries.
  std::vector<double> gateCuts{0.0};
  std::vector<int> others;
  for (int s : surfaces) {
    const bool gate = std::any_of(gates.begin(), gates.end(),
                                  [s](const RegionNode* g) { return g->surface == s; });
    if (gate)
      surfaceCrossings(model.surfaces[s], origin, direction, 0.0, length, gateCuts);
    else
      others.push_back(s);
  }
  gateCuts.push_back(length);
  std::sort(gateCuts.begin(), gateCuts.end());
  double inside = 0;
  for (std::size_t i = 0; i + 1 < gateCuts.size(); ++i) {
    const double lo = gateCuts[i], hi = gateCuts[i + 1];
    if (hi <= lo)
      continue;
    const Vec3 middle = origin + (0.5 * (lo + hi)) * direction;
    const bool within = std::all_of(gates.begin(), gates.end(), [&](const RegionNode* g) {
      return model.surfaces[g->surface].positive(middle) != g->negative;
    });
    if (within)
      inside += piecesInside(model, locator, cell, origin, direction, lo, hi, others, cuts, cells);
  }
  return inside;
}

// A number in [0, 1) from the seed and a counter (splitmix64), the same on
// any thread.
double uniform(std::uint64_t seed, std::uint64_t counter) {
  std::uint64_t z = seed + (counter + 1) * 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// One round: kBatches grids of n x n lines, each line at a random place in
// its square of the grid (so that the spread of the batches is an honest
// deviation); returns the mean and standard deviation.
VolumeEstimate round(const Model& model, const PointLocator& locator, int cell,
                     const std::vector<int>& surfaces, const Box& box, int n,
                     const double weights[3], double axisVariances[3], std::mt19937_64& random,
                     int threads, const WorkBudget* budget) {
  std::atomic<bool> stopped{false};
  int axes[kBatches];
  for (int b = 0; b < kBatches; ++b)
    axes[b] = b % 3;
  const std::uint64_t seed = random();
  double sums[kBatches] = {};
  const long rows = static_cast<long>(kBatches) * n;
#pragma omp parallel num_threads(threads)
  {
    std::vector<double> cuts;
    std::vector<int> cells;
#pragma omp for schedule(dynamic, 1) reduction(+ : sums[:kBatches])
    for (long row = 0; row < rows; ++row) {
      if (stopped.load(std::memory_order_relaxed) || (budget && budget->spent())) {
        stopped = true;
        continue;
      }
      const int b = static_cast<int>(row / n), i = static_cast<int>(row % n);
      const int axis = axes[b], u = (axis + 1) % 3, v = (axis + 2) % 3;
      const double length = component(box.hi, axis) - component(box.lo, axis);
      Vec3 direction;
      component(direction, axis) = 1;
      Vec3 origin = box.lo;
      double sum = 0;
      for (int j = 0; j < n; ++j) {
        const std::uint64_t line = static_cast<std::uint64_t>(row) * 65536 + j;
        component(origin, u) =
            component(box.lo, u) +
            (i + uniform(seed, 2 * line)) / n * (component(box.hi, u) - component(box.lo, u));
        component(origin, v) =
            component(box.lo, v) +
            (j + uniform(seed, 2 * line + 1)) / n * (component(box.hi, v) - component(box.lo, v));
        sum += cellLength(model, locator, cell, surfaces, origin, direction, length, cuts, cells);
      }
      sums[b] += sum;
    }
  }
  if (stopped)
    throw WorkUnfinished("measuring the volume of cell " +
                         std::to_string(model.cells[cell].number));
  // Batch k of the round is the weighted mean of the k-th batch of each
  // axis; the weights come from the previous round's spreads (so that they
  // do not depend on this round's values, which would bias the mean), and
  // the spread of the kBatchesPerAxis joined batches gives the deviation.
  // A thin shell along one axis is then measured by the lines across it.
  double joined[kBatchesPerAxis] = {};
  for (int axis = 0; axis < 3; ++axis) {
    const double area = box.volume() / (component(box.hi, axis) - component(box.lo, axis));
    double volumes[kBatchesPerAxis], mean = 0;
    for (int k = 0; k < kBatchesPerAxis; ++k) {
      volumes[k] = area * sums[3 * k + axis] / (static_cast<double>(n) * n);
      mean += volumes[k] / kBatchesPerAxis;
      joined[k] += weights[axis] * volumes[k];
    }
    double spread = 0;
    for (double v : volumes)
      spread += (v - mean) * (v - mean);
    axisVariances[axis] = spread / (kBatchesPerAxis - 1);
  }
  double mean = 0, spread = 0;
  for (double v : joined)
    mean += v / kBatchesPerAxis;
  for (double v : joined)
    spread += (v - mean) * (v - mean);
  VolumeEstimate estimate;
  estimate.volume = mean;
  estimate.sigma = std::sqrt(spread / (kBatchesPerAxis - 1) / kBatchesPerAxis);
  estimate.lines = rows * n;
  return estimate;
}

void include(std::optional<Box>& bounds, const Box& box) {
  if (!bounds) {
    bounds = box;
    return;
  }
  Box& b = *bounds;
  b.lo = {std::min(b.lo.x, box.lo.x), std::min(b.lo.y, box.lo.y), std::min(b.lo.z, box.lo.z)};
  b.hi = {std::max(b.hi.x, box.hi.x), std::max(b.hi.y, box.hi.y), std::max(b.hi.z, box.hi.z)};
}

// The boxes of a 2^depth grid that the cell may occupy, joined: a tight box
// around the cell (the octree's leaves can be much larger than the cell).
void tighten(const Model& model, const PointLocator& locator, int cell, const Box& box,
             std::vector<std::int8_t> signs, int depth, std::optional<Box>& bounds,
             const WorkBudget* budget) {
  if (budget && budget->spent())
    throw WorkUnfinished("measuring the volume of cell " +
                         std::to_string(model.cells[cell].number));
  std::vector<std::int8_t> values;
  classifyBox(model, locator.ownSurfaces(), box, {cell}, signs, values);
  if (values[cell] < 0)
    return;
  if (values[cell] > 0 || depth == 0) {
    include(bounds, box);
    return;
  }
  for (int octant = 0; octant < 8; ++octant) {
    Box child = box.octant(octant);
    tighten(model, locator, cell, child, signs, depth - 1, bounds, budget);
  }
}

// Marks the surfaces of `passing` (indices into the cell's surfaces, those
// passing through the enclosing box) that pass through a box of a 2^depth
// grid the cell (its own region, "#n" taken as true: a bound of the cell)
// may occupy.
void markStraddling(const Model& model, const PointLocator& locator, int cell, const Box& box,
                    std::vector<std::int8_t> signs, int depth, const std::vector<int>& all,
                    const std::vector<int>& passing, std::vector<char>& marked) {
  std::vector<std::int8_t> values;
  classifyBox(model, locator.ownSurfaces(), box, {cell}, signs, values);
  if (values[cell] < 0)
    return;
  std::vector<int> here;
  for (int i : passing)
    if (signOverBox(model.surfaces[all[i]], box) == 0)
      here.push_back(i);
  if (values[cell] > 0 || depth == 0) {
    for (int i : here)
      marked[i] = 1;
    return;
  }
  for (int octant = 0; octant < 8; ++octant)
    markStraddling(model, locator, cell, box.octant(octant), signs, depth - 1, all, here, marked);
}

// The cell's surfaces that a line inside the cell can cross: for a cell of
// many surfaces (a long "#n" chain), those passing through the boxes of a
// 64^3 grid over its tight box that the cell may occupy; a surface of
// constant sign over all of them never changes sign inside the cell.
std::vector<int> relevantSurfaces(const Model& model, const PointLocator& locator, int cell,
                                  const Box& box) {
  const std::vector<int>& all = locator.cellSurfaces()[cell];
  if (all.size() <= kDirectSurfaces)
    return all;
  std::vector<int> every(all.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    every[i] = static_cast<int>(i);
  std::vector<char> marked(all.size(), 0);
  markStraddling(model, locator, cell, box, std::vector<std::int8_t>(model.surfaces.size(), 0), 6,
                 all, every, marked);
  std::vector<int> relevant;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (marked[i])
      relevant.push_back(all[i]);
  return relevant;
}

int threadCount(int requested) {
  return requested > 0 ? requested : usableThreads();
}

} // namespace

double lengthInCell(const Model& model, int cell, Vec3 origin, Vec3 direction, double length) {
  std::vector<double> cuts;
  std::vector<int> cells;
  const PointLocator& locator = pointLocator(model);
  return cellLength(model, locator, cell, locator.cellSurfaces()[cell], origin, direction, length,
                    cuts, cells);
}

std::optional<VolumeEstimate> measureVolume(const Model& model, int cell,
                                            const VolumeOptions& options) {
  const PointLocator& locator = pointLocator(model, options.budget);
  const std::optional<Box> bounds = locator.cellBounds(cell);
  if (locator.cellUnbounded(cell))
    return std::nullopt;
  // Twice: the second pass refines on the scale of the cell itself.
  std::optional<Box> tight = bounds;
  for (int pass = 0; pass < 2 && tight; ++pass) {
    const Box start = *tight;
    tight.reset();
    tighten(model, locator, cell, start, std::vector<std::int8_t>(model.surfaces.size(), 0), 6,
            tight, options.budget);
  }
  if (!tight)
    return VolumeEstimate{}; // an empty cell
  const std::vector<int> surfaces = relevantSurfaces(model, locator, cell, *tight);
  std::mt19937_64 random(options.seed * 1000003u + static_cast<unsigned>(cell));
  // Rounds of grids of n x n lines; n grows by the ratio the error still
  // asks for (the error of a shifted grid falls about as n^-1.5), and the
  // last round, the finest, gives the volume.
  int n = 16;
  VolumeEstimate total;
  long lines = 0;
  double weights[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3}, variances[3];
  for (int r = 0; r < options.maxRounds; ++r) {
    total = round(model, locator, cell, surfaces, *tight, n, weights, variances, random,
                  threadCount(options.threads), options.budget);
    lines += total.lines;
    // The next round's weights: inverse variances, none below a tenth of
    // its share so that an axis is never quite dropped.
    double sum = 0;
    for (int a = 0; a < 3; ++a)
      sum += 1 / std::max(variances[a], 1e-30);
    for (int a = 0; a < 3; ++a)
      weights[a] = std::max(1 / std::max(variances[a], 1e-30) / sum, 0.1 / 3);
    const double norm = weights[0] + weights[1] + weights[2];
    for (double& w : weights)
      w /= norm;
    const double wanted = std::max(options.relativeError * total.volume, options.absoluteError);
    // Never the first round alone: a coarse grid can look precise by luck.
    if (total.volume == 0)
      break;
    if (r > 0 && total.sigma <= wanted) {
      // The round that met the target is not the answer: a round stops the
      // measurement when its spread happens to be small, so its volume and
      // sigma would lean that way. One more round on the same grid, whose
      // lines decide nothing, gives the volume and an honest sigma.
      total = round(model, locator, cell, surfaces, *tight, n, weights, variances, random,
                    threadCount(options.threads), options.budget);
      lines += total.lines;
      break;
    }
    const double ratio = std::pow(total.sigma / wanted, 1 / 1.5) * 1.15;
    n = static_cast<int>(std::min(3.0, std::max(1.25, ratio)) * n);
    n = std::min(n, 4096);
  }
  total.lines = lines;
  return total;
}

std::vector<std::optional<VolumeEstimate>> measureVolumes(const Model& model,
                                                          const VolumeOptions& options) {
  std::vector<std::optional<VolumeEstimate>> volumes;
  for (std::size_t c = 0; c < model.cells.size(); ++c)
    volumes.push_back(measureVolume(model, static_cast<int>(c), options));
  return volumes;
}

} // namespace geometry
