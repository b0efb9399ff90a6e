// Tracking through the default deck's phantom: flights from random points of
// the body's box in isotropic directions, each followed from boundary to
// boundary until it leaves the box, on one core. A flight is one distance to
// the boundary of the particle's cell and, when the boundary is reached, the
// cell entered; the figure is flights per second.
//
// Target: the photon transport's 200 000 histories a second per core in the
// phantom, at some ten flights a history, needs a few million flights a
// second.

#include "geometry/deck_reader.h"
#include "geometry/tracking.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <random>
#include <vector>

namespace {

struct Ray {
  geometry::Vec3 start, direction;
  int cell;
};

std::vector<Ray> rays(const geometry::Tracker& tracker, std::size_t count) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> x(-22, 22), y(-12, 12), z(-82, 100), u(-1, 1);
  std::vector<Ray> out;
  while (out.size() < count) {
    const geometry::Vec3 p{x(random), y(random), z(random)};
    geometry::Vec3 d{u(random), u(random), u(random)};
    if (geometry::dot(d, d) > 1 || geometry::dot(d, d) < 1e-6)
      continue;
    out.push_back({p, geometry::unit(d), tracker.cellAt(p)});
  }
  return out;
}

// Flights to the boundary (range 0), or of lengths drawn from an
// exponential of 10 cm mean, about a photon's mean free path in soft tissue
// at 662 keV (range 1); a flight that ends before the boundary goes on from
// there in the same direction, as after a collision that changed nothing.
void BM_PhantomFlights(benchmark::State& state) {
  const geometry::Model model = geometry::readDeck(DEFAULT_DECK);
  const geometry::Tracker tracker(model);
  const std::vector<Ray> starts = rays(tracker, 4096);
  const bool sampled = state.range(0) == 1;
  std::mt19937_64 random(3);
  std::exponential_distribution<double> flightLength(0.1);
  std::int64_t flights = 0, lost = 0;
  for (auto _ : state) {
    for (const Ray& ray : starts) {
      geometry::Vec3 p = ray.start;
      int cell = ray.cell, onSurface = -1;
      // Out of the body's box (the air around it) the flight ends.
      while (cell >= 0 && p.z > -90 && p.z < 110 && p.x * p.x + p.y * p.y < 40 * 40) {
        const double length =
            sampled ? flightLength(random) : std::numeric_limits<double>::infinity();
        const geometry::Tracker::Crossing c =
            tracker.distanceToBoundary(cell, p, ray.direction, onSurface, length);
        ++flights;
        if (c.surface < 0) {
          if (!sampled)
            break;
          p = p + length * ray.direction;
          onSurface = -1;
          continue;
        }
        p = p + c.distance * ray.direction;
        cell = tracker.cellEntered(cell, c.surface, p, ray.direction);
        onSurface = c.surface;
        lost += cell < 0;
      }
    }
  }
  state.SetItemsProcessed(flights);
  state.counters["lost"] = static_cast<double>(lost);
}
BENCHMARK(BM_PhantomFlights)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
