#pragma once

// The point detectors (F5) by the next-event estimator: at the source and at
// every collision, the flux a photon would bring to each detector point if
// it flew straight there, w p(mu) exp(-lambda) / (2 pi R^2), with p(mu) the
// density of the emission or scattering cosine towards the point and lambda
// the optical depth of the way there. Inside the exclusion radius R0 the
// flux is the average over the sphere of radius R0 around the point,
// w p(mu) 3 (1 - exp(-Sigma R0)) / (2 pi Sigma R0^3) (3 w p / (2 pi R0^2)
// in void). The source's contributions are the uncollided flux.

#include "geometry/tracking.h"
#include "transport/collision.h"
#include "transport/problem.h"
#include "transport/tallies.h"

#include <vector>

namespace transport {

class PointDetectors {
public:
  PointDetectors(const Problem& problem, const geometry::Tracker& tracker);

  // A source photon (isotropic) starting at `position` in `cell`.
  void source(geometry::Vec3 position, int cell, double energy, double weight,
              HistoryScores& scores) const;

  // A collision of a photon of `energy` arriving along `direction`: the
  // scattered photon by the process sampled (the density the collision
  // sampling draws from, over the material's elements), and each secondary
  // photon (isotropic).
  void collision(geometry::Vec3 position, int cell, double energy, geometry::Vec3 direction,
                 double weight, double time, const Collision& collision,
                 const CrossSectionTable& table, CrossSectionTable::Point point,
                 HistoryScores& scores) const;

  // The optical depth from `position` (in `cell`) along unit vector `u` over
  // `length` cm at `energy`; infinite when the way passes a cell of
  // importance 0 or leaves every cell.
  double opticalDepth(geometry::Vec3 position, int cell, geometry::Vec3 u, double length,
                      double energy) const;

private:
  // `density(mu, energy out)` is the density of the cosine towards the
  // detector and the energy the photon has after it.
  // With `fromSource`, optical depths are kept per detector and used again
  // while the source point and energy stay the same (a point source of one
  // energy traces each way once).
  template <class Density>
  void contribute(geometry::Vec3 position, int cell, double weight, double time, bool uncollided,
                  Density density, HistoryScores& scores, bool fromSource = false) const;

  struct KeptDepth {
    geometry::Vec3 position;
    int cell = -1;
    double energy = -1, depth = 0;
  };

  const Problem& problem_;
  const geometry::Tracker& tracker_;
  mutable std::vector<KeptDepth> sourceDepths_; // one per detector, in tally order
};

} // namespace transport
