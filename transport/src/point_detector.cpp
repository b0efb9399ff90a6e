/*
 * Turns each source emission and collision into expected flux at every detector point. source()
 * and collision() describe the outgoing photon as a small function giving density and energy for a
 * direction, and contribute() runs it over all detectors, attenuates the result and scores it. The
 * attenuation comes from opticalDepth(), which walks the straight line cell by cell. Depths for
 * source photons are kept in sourceDepths_, which changes inside const methods, so one object must
 * not be used by several threads at once.
 */
#include "point_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace transport {

namespace {

using geometry::Vec3;

// Speed of light for times in shakes of 1e-8 s: 2.99792458e10 cm/s * 1e-8 s.
constexpr double kCmPerShake = 299.792458;
// Beyond this optical depth a contribution is taken as 0.
constexpr double kDeepest = 50;

} // namespace

// Both references are stored, so the problem and the tracker must outlive this object.
PointDetectors::PointDetectors(const Problem& problem, const geometry::Tracker& tracker)
    : problem_(problem), tracker_(tracker) {}

// Adds total cross section times path length for each cell on the way. Infinity means that nothing
// arrives.
double PointDetectors::opticalDepth(Vec3 position, int cell, Vec3 u, double length,
                                    double energy) const {
  double depth = 0, remaining = length;
  int surface = -1;
  // The cap ends a walk that makes no progress, for example one caught in zero-length steps; it
  // then counts as blocked.
  for (int steps = 0; steps < 100000; ++steps) {
    // Tested on entering each cell, the first and the last included, so a detector inside a cell
    // of importance 0 gets nothing from outside its exclusion sphere.
    if (problem_.cellKills[cell])
      return std::numeric_limits<double>::infinity();
    const geometry::Tracker::Crossing boundary =
        tracker_.distanceToBoundary(cell, position, u, surface, remaining);
    // The last leg stops at the detector, not at the surface beyond it.
    const double step = std::min(boundary.distance, remaining);
    const int table = problem_.cellTable[cell];
    if (table >= 0)
      depth += problem_.tables[table]->total(energy) * step;
    remaining -= step;
    if (remaining <= 0)
      return depth;
    // exp(-50) is about 2e-22. The test follows the arrival check, so a walk that ends in this
    // step still returns its true depth, even above the limit.
    if (depth > kDeepest || !std::isfinite(boundary.distance))
      return std::numeric_limits<double>::infinity();
    position += step * u;
    surface = boundary.surface;
    cell = tracker_.cellEntered(cell, surface, position, u);
    if (cell < 0)
      return std::numeric_limits<double>::infinity();
  }
  return std::numeric_limits<double>::infinity();
}

template <class Density>
void PointDetectors::contribute(Vec3 position, int cell, double weight, double time,
                                bool uncollided, Density density, HistoryScores& scores,
                                bool fromSource) const {
  const auto& definitions = problem_.tallies->definitions();
  std::size_t ordinal = 0; // of the detector among all of them
  for (int t : problem_.tallies->detectorTallies()) {
    const TallyDefinition& tally = definitions[t];
    // The ordinal advances in the loop header so that every continue below still counts its
    // detector; otherwise the kept depths would be matched to the wrong one.
    for (std::size_t d = 0; d < tally.detectors.size(); ++d, ++ordinal) {
      const geometry::DetectorPoint& detector = tally.detectors[d];
      const Vec3 toward = detector.position - position;
      const double r = geometry::norm(toward);
      // Written as a negation so that NaN is skipped along with zero, before the division by r.
      if (!(r > 0))
        continue;
      const Vec3 u = toward / r;
      double energy = 0;
      // This call also fills in the energy, so it must come before the cutoff test and the
      // cross-section lookups.
      const double p = density(u, energy);
      if (!(p > 0) || energy < energyCutoff)
        continue;
      const double r0 = detector.exclusionRadius;
      double flux;
      // Within the sphere 1 / r^2 would grow without bound, so the average replaces it, with the
      // cross section of the cell where the event happened. For small Sigma R0 the factor 1 -
      // exp(-Sigma R0) tends to Sigma R0, which leaves 3 / (2 pi R0^2); the switch at 1e-6 avoids
      // 0 / 0 in void.
      if (r < r0) {
        const int table = problem_.cellTable[cell];
        const double sigma = table >= 0 ? problem_.tables[table]->total(energy) : 0;
        flux = sigma * r0 > 1e-6 ? weight * p * 3 * (1 - std::exp(-sigma * r0)) /
                                       (2 * M_PI * sigma * r0 * r0 * r0)
                                 : weight * p * 3 / (2 * M_PI * r0 * r0);
      } else {
        double depth;
        if (fromSource) {
          if (sourceDepths_.size() <= ordinal)
            sourceDepths_.resize(ordinal + 1);
          KeptDepth& kept = sourceDepths_[ordinal];
          // Exact comparison is enough, since only an identical start can reuse the depth. A new
          // entry has cell -1 and so misses the first time.
          if (kept.position != position || kept.cell != cell || kept.energy != energy)
            kept = {position, cell, energy, opticalDepth(position, cell, u, r, energy)};
          depth = kept.depth;
        } else {
          depth = opticalDepth(position, cell, u, r, energy);
        }
        if (!std::isfinite(depth))
          continue;
        flux = weight * p * std::exp(-depth) / (2 * M_PI * r * r);
      }
      // The score carries the arrival time: a detector 299.79 cm away adds one shake.
      scores.detector(t, static_cast<int>(d), flux, uncollided, energy, time + r / kCmPerShake);
    }
  }
}

void PointDetectors::source(Vec3 position, int cell, double energy, double weight,
                            HistoryScores& scores) const {
  if (problem_.tallies->detectorTallies().empty())
    return;
  // An isotropic cosine is uniform on [-1, 1], so its density is 0.5 and the flux becomes w
  // exp(-lambda) / (4 pi R^2). The photon starts at time 0.
  contribute(
      position, cell, weight, 0, true,
      [energy](Vec3, double& out) {
        out = energy;
        return 0.5;
      },
      scores, true);
}

// Energy and direction are those before the collision; the scattered energy is worked out
// separately for each detector from the angle towards it.
void PointDetectors::collision(Vec3 position, int cell, double energy, Vec3 direction,
                               double weight, double time, const Collision& collision,
                               const CrossSectionTable& table, CrossSectionTable::Point point,
                               HistoryScores& scores) const {
  if (problem_.tallies->detectorTallies().empty())
    return;
  // Only these two processes leave a scattered photon to send on; secondaries are handled below,
  // even when the photon was absorbed.
  if (!collision.absorbed &&
      (collision.process == Process::incoherent || collision.process == Process::coherent)) {
    const Process process = collision.process;
    contribute(
        position, cell, weight, time, false,
        [&](Vec3 u, double& out) {
          // Rounding can take the product of two unit vectors slightly past 1, outside the range
          // of a cosine.
          const double mu = std::clamp(geometry::dot(u, direction), -1.0, 1.0);
          out = process == Process::incoherent ? comptonEnergy(energy, mu) : energy;
          return table.scatteringDensity(process, point, energy, mu);
        },
        scores);
  }
  for (int i = 0; i < collision.secondaryCount; ++i) {
    const double secondary = collision.secondaries[i].energy;
    contribute(
        position, cell, weight, time, false,
        [secondary](Vec3, double& out) {
          out = secondary;
          return 0.5;
        },
        scores);
  }
}

} // namespace transport
