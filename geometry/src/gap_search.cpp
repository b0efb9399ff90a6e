#include "geometry/gap_search.h"

#include "box_classifier.h"
#include "geometry/line_trace.h"
#include "geometry/point_query.h"
#include "geometry/threads.h"
#include "point_locator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <omp.h>

namespace geometry {
namespace {

// Boxes with more undecided surfaces than this are cut without looking at
// the sign patterns (2^n of them).
constexpr int kMaxPatternSurfaces = 8;
// Sample points per axis in a finest box.
constexpr int kSamples = 4;

struct Found {
  double volume = 0;
  Vec3 point;
};
using Findings = std::map<std::vector<int>, Found>;

void record(Findings& findings, const std::vector<int>& cells, double volume, Vec3 point) {
  auto [entry, added] = findings.try_emplace(cells);
  if (added)
    entry->second.point = point;
  entry->second.volume += volume;
}

void merge(Findings& into, const Findings& from) {
  for (const auto& [cells, found] : from)
    record(into, cells, found.volume, found.point);
}

// True when no point of the box has sign a on surface i and sign b on
// surface j: some a Si + l b Sj (l > 0) is negative over all the box, with l
// matching the two gradients at the box centre (nested or nearly parallel
// surfaces, like the two sides of a wall).
bool excludedPair(const Surface& si, int a, const Surface& sj, int b, const Box& box) {
  if (si.shape != Surface::Shape::quadric || sj.shape != Surface::Shape::quadric || si.sheet ||
      sj.sheet)
    return false;
  const Vec3 c = box.centre();
  const double gi = norm(si.quadric.gradient(c)), gj = norm(sj.quadric.gradient(c));
  if (gi == 0 || gj == 0)
    return false;
  const double l = gi / gj;
  const Quadric& p = si.quadric;
  const Quadric& q = sj.quadric;
  const double x = a, y = l * b;
  Surface combined;
  combined.quadric = {x * p.a + y * q.a, x * p.b + y * q.b, x * p.c + y * q.c, x * p.d + y * q.d,
                      x * p.e + y * q.e, x * p.f + y * q.f, x * p.g + y * q.g, x * p.h + y * q.h,
                      x * p.j + y * q.j, x * p.k + y * q.k};
  return signOverBox(combined, box) < 0;
}

class BoxSearch {
public:
  // Boxes searched by separate tasks add their findings to `shared`.
  BoxSearch(const Model& model, const GapSearchOptions& options, Findings& shared)
      : model_(model), locator_(pointLocator(model, options.budget)), options_(options),
        shared_(shared) {}

  // True when the budget ran out before every box was searched.
  bool stopped() const { return stopped_.load(); }

  void search(const Box& box, const std::vector<int>& parentCandidates,
              std::vector<std::int8_t> signs, int depth, Findings& findings) const {
    if (stopped_.load(std::memory_order_relaxed))
      return;
    if (options_.budget && options_.budget->spent()) {
      stopped_ = true;
      return;
    }
    std::vector<std::int8_t> values;
    classifyBox(model_, locator_.ownSurfaces(), box, parentCandidates, signs, values);
    std::vector<int> candidates, partial, inside;
    for (int c : parentCandidates) {
      if (values[c] >= 0)
        candidates.push_back(c);
      if (values[c] == 0)
        partial.push_back(c);
      if (values[c] > 0)
        inside.push_back(c);
    }
    if (partial.empty()) {
      if (inside.size() != 1) {
        record(findings, inside, box.volume(), box.centre());
        addFound(box.volume());
      }
      return;
    }
    const std::vector<int> straddling = straddlingSurfaces(model_, partial, signs, values);
    if (static_cast<int>(straddling.size()) <= kMaxPatternSurfaces &&
        !hasBadPattern(box, candidates, partial, values, signs, straddling))
      return;
    // Cut down to the finest boxes, unless the box is already small beside
    // what was found (the border of a large gap needs no finer measure).
    const Vec3 size = box.hi - box.lo;
    if (std::max({size.x, size.y, size.z}) <= options_.finestBox ||
        box.volume() < 1e-4 * found_.load(std::memory_order_relaxed)) {
      sample(box, findings);
      return;
    }
    for (int octant = 0; octant < 8; ++octant) {
      Box child = box.octant(octant);
      if (depth < 3) {
#pragma omp task default(none) firstprivate(child, depth) shared(candidates, signs)
        {
          Findings mine;
          search(child, candidates, signs, depth + 1, mine);
#pragma omp critical(gap_findings)
          merge(shared_, mine);
        }
      } else {
        search(child, candidates, signs, depth + 1, findings);
      }
    }
    if (depth < 3) {
#pragma omp taskwait
    }
  }

private:
  // The volume of the whole boxes found in gaps or overlaps, by all tasks.
  void addFound(double volume) const {
    double old = found_.load(std::memory_order_relaxed);
    while (!found_.compare_exchange_weak(old, old + volume, std::memory_order_relaxed)) {
    }
  }

  // A combination of the straddling surfaces' signs that gives no cell or
  // several, and that no pair of surfaces rules out in the box.
  bool hasBadPattern(const Box& box, const std::vector<int>& candidates,
                     const std::vector<int>& partial, const std::vector<std::int8_t>& values,
                     std::vector<std::int8_t>& signs, const std::vector<int>& straddling) const {
    const std::size_t k = straddling.size();
    // excluded[i][j][ai][bj]: -1 not yet known, 0 possible, 1 ruled out
    std::vector<std::int8_t> excluded(k * k * 4, -1);
    std::vector<int> cells;
    for (unsigned pattern = 0; pattern < (1u << k); ++pattern) {
      patternCells(model_, candidates, partial, values, signs, straddling, pattern, cells);
      if (cells.size() == 1)
        continue;
      bool impossible = false;
      for (std::size_t i = 0; i < k && !impossible; ++i)
        for (std::size_t j = i + 1; j < k && !impossible; ++j) {
          const int a = pattern & (1u << i) ? 1 : 0, b = pattern & (1u << j) ? 1 : 0;
          std::int8_t& known = excluded[((i * k + j) * 2 + a) * 2 + b];
          if (known < 0)
            known = excludedPair(model_.surfaces[straddling[i]], a ? 1 : -1,
                                 model_.surfaces[straddling[j]], b ? 1 : -1, box)
                        ? 1
                        : 0;
          impossible = known == 1;
        }
      if (!impossible)
        return true;
    }
    return false;
  }

  // A finest box: the cells of a grid of points (from the point locator,
  // exact), each bad set weighed by its share of the points. What is found
  // counts towards the volume found, so that in a deck full of overlaps the
  // boxes are soon sampled whole rather than cut down.
  void sample(const Box& box, Findings& findings) const {
    const Vec3 size = box.hi - box.lo;
    const double share = box.volume() / (kSamples * kSamples * kSamples);
    std::vector<int> cells;
    double bad = 0;
    for (int i = 0; i < kSamples; ++i)
      for (int j = 0; j < kSamples; ++j)
        for (int l = 0; l < kSamples; ++l) {
          const Vec3 p{box.lo.x + (i + 0.5) / kSamples * size.x,
                       box.lo.y + (j + 0.5) / kSamples * size.y,
                       box.lo.z + (l + 0.5) / kSamples * size.z};
          locator_.cellsAt(p, cells);
          if (cells.size() != 1) {
            record(findings, cells, share, p);
            bad += share;
          }
        }
    addFound(bad);
  }

  const Model& model_;
  const PointLocator& locator_;
  const GapSearchOptions& options_;
  Findings& shared_;
  mutable std::atomic<double> found_{0};
  mutable std::atomic<bool> stopped_{false};
};

// Lines along the three axes through the box; each bad segment counts its
// length times the area per line, averaged over the axes.
Findings lineSurvey(const Model& model, const Box& box, int n, int threads,
                    const WorkBudget* budget) {
  Findings all;
  std::atomic<bool> stopped{false};
#pragma omp parallel num_threads(threads)
  {
    Findings mine;
#pragma omp for schedule(dynamic, 4) collapse(2)
    for (int axis = 0; axis < 3; ++axis)
      for (int i = 0; i < n; ++i) {
        if (stopped.load(std::memory_order_relaxed) || (budget && budget->spent())) {
          stopped = true;
          continue;
        }
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const double length = component(box.hi, axis) - component(box.lo, axis);
        const double area = box.volume() / length / (static_cast<double>(n) * n);
        Vec3 direction;
        component(direction, axis) = 1;
        for (int j = 0; j < n; ++j) {
          Vec3 origin = box.lo;
          component(origin, u) += (i + 0.5) / n * (component(box.hi, u) - component(box.lo, u));
          component(origin, v) += (j + 0.5) / n * (component(box.hi, v) - component(box.lo, v));
          for (const Segment& s : traceLine(model, origin, direction, length))
            if (s.cells.size() != 1)
              record(mine, s.cells, (s.end - s.start) * area / 3,
                     origin + 0.5 * (s.start + s.end) * direction);
        }
      }
#pragma omp critical(line_findings)
    merge(all, mine);
  }
  if (stopped)
    throw WorkUnfinished("the line survey for gaps and overlaps");
  return all;
}

} // namespace

std::vector<GapOrOverlap> findGapsAndOverlaps(const Model& model, const GapSearchOptions& options) {
  const PointLocator& locator = pointLocator(model, options.budget);
  const int threads = options.threads > 0 ? options.threads : usableThreads();
  std::vector<int> all;
  for (std::size_t c = 0; c < model.cells.size(); ++c)
    all.push_back(static_cast<int>(c));

  Findings near, fromTasks;
  const BoxSearch boxes(model, options, fromTasks);
#pragma omp parallel num_threads(threads)
#pragma omp single
  boxes.search(locator.bounds(), all, std::vector<std::int8_t>(model.surfaces.size(), 0), 0, near);
  merge(near, fromTasks);
  if (boxes.stopped())
    throw WorkUnfinished("the gap and overlap search");

  // Beyond the bounds every straight line outwards stays in the same cells.
  const Box& b = locator.bounds();
  const Vec3 centre = b.centre(), half = b.halfSize();
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        if (dx == 0 && dy == 0 && dz == 0)
          continue;
        const Vec3 far = centre + 2 * Vec3{dx * half.x, dy * half.y, dz * half.z};
        const std::vector<int> cells = cellsAt(model, far);
        if (cells.size() != 1)
          record(near, cells, std::numeric_limits<double>::infinity(), far);
      }

  // The line survey covers the cells with bounds, but for the largest one
  // (the air around everything).
  std::optional<Box> body;
  double largest = 0;
  int largestCell = -1;
  for (int c : all)
    if (const std::optional<Box> cb = locator.cellBounds(c); cb && cb->volume() > largest) {
      largest = cb->volume();
      largestCell = c;
    }
  for (int c : all) {
    const std::optional<Box> cb = locator.cellBounds(c);
    if (!cb || c == largestCell)
      continue;
    if (!body) {
      body = cb;
    } else {
      body->lo = {std::min(body->lo.x, cb->lo.x), std::min(body->lo.y, cb->lo.y),
                  std::min(body->lo.z, cb->lo.z)};
      body->hi = {std::max(body->hi.x, cb->hi.x), std::max(body->hi.y, cb->hi.y),
                  std::max(body->hi.z, cb->hi.z)};
    }
  }
  if (body && options.linesPerAxis > 0)
    for (const auto& [cells, found] :
         lineSurvey(model, *body, options.linesPerAxis, threads, options.budget))
      if (near.count(cells) == 0)
        near[cells] = found; // the box search is the finer measure where both found it

  std::vector<GapOrOverlap> result;
  for (const auto& [cells, found] : near)
    result.push_back({cells, found.volume, found.point});
  std::sort(result.begin(), result.end(),
            [](const GapOrOverlap& a, const GapOrOverlap& b) { return a.volume > b.volume; });
  return result;
}

} // namespace geometry
