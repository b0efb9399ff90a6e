// libFuzzer target: one arbitrary deck read by the geometry engine, then,
// when it is read, the cells at points about its surfaces, lines along the
// axes and through them, and the source sphere's reach. Besides crashes,
// hangs and sanitizer reports it stops on a broken promise: a reading error
// that is not one line, a message quoting more than 80 characters of the
// deck, the point locator disagreeing with the cells' own regions, line
// segments out of order.

#include "geometry/deck_reader.h"
#include "geometry/line_trace.h"
#include "geometry/point_query.h"
#include "geometry/source_sphere.h"
#include "geometry/work_budget.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

// A few points where the deck's geometry happens: the origin, each
// transformation's origin, and for each surface a point of its quadric's
// gradient line through the origin.
std::vector<geometry::Vec3> probePoints(const geometry::Model& model) {
  std::vector<geometry::Vec3> points{{0, 0, 0}, {1.5, -0.5, 0.25}};
  for (const geometry::Transformation& tr : model.transformations)
    points.push_back(tr.origin);
  for (const geometry::Surface& s : model.surfaces) {
    if (points.size() >= 24)
      break;
    if (s.shape == geometry::Surface::Shape::torus) {
      points.push_back(s.torus.centre);
      continue;
    }
    const geometry::Quadric& q = s.quadric;
    points.push_back({-q.g / 2, -q.h / 2, -q.j / 2});
  }
  return points;
}

bool finite(geometry::Vec3 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void queries(const geometry::Model& model) {
  // Decks this small need a fraction of it; a deck that needs more is
  // refused by the budget, not left to hang.
  const geometry::WorkBudget budget(2);
  try {
    geometry::sourceSphereReach(model, geometry::Sphere{{0, 0, 0}, 1}, {1, 5}, true, &budget);
    geometry::sourceSphereReach(model, geometry::Sphere{{2, -1, 0.5}, 3}, {1, 5}, false, &budget);
  } catch (const geometry::WorkUnfinished&) {
    return;
  }
  for (const geometry::Vec3& p : probePoints(model)) {
    if (!finite(p))
      continue;
    const std::vector<int> cells = geometry::cellsAt(model, p);
    std::vector<int> direct;
    for (std::size_t c = 0; c < model.cells.size(); ++c)
      if (geometry::cellContains(model, static_cast<int>(c), p))
        direct.push_back(static_cast<int>(c));
    require(cells == direct, "the point locator agrees with the cells' regions");
    for (const geometry::Vec3& d : {geometry::Vec3{1, 0, 0}, geometry::Vec3{0, 0.6, 0.8}}) {
      double last = 0;
      for (const geometry::Segment& s : geometry::traceLine(model, p - 50 * d, d, 100)) {
        require(s.start >= last && s.end >= s.start && s.end <= 100, "segments in order");
        last = s.end;
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  geometry::Model model;
  try {
    model = geometry::parseDeck(text, "fuzz.i", geometry::ReadMode::lenient);
  } catch (const workdir::FileError& error) {
    const std::string what = error.what();
    require(what.find('\n') == std::string::npos, "a reading error is one line");
    // The name, the line, the problem and at most 80 characters of a token.
    require(what.size() < 400, "a reading error quotes at most 80 characters of the deck");
    return 0;
  }
  if (model.undefinedReferences.empty())
    queries(model);
  return 0;
}
