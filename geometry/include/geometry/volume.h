#pragma once

// Cell volumes measured by tracing straight lines: in a tight box around the
// cell, batches of parallel lines, one in each square of a grid at a random
// place (batches along each axis in turn); the volume is the box's
// cross-section times the mean length of line inside the cell, its standard
// deviation the spread of the batches.

#include "geometry/model.h"
#include "geometry/work_budget.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace geometry {

struct VolumeOptions {
  double relativeError = 1e-3; // stop when sigma / volume is below this...
  double absoluteError = 0;    // ...or sigma (cm3) below this
  int maxRounds = 12;          // each round refines the grid of lines
  int threads = 0;             // 0: usableThreads()
  std::uint64_t seed = 1;
  const WorkBudget* budget = nullptr; // none: no limit
};

struct VolumeEstimate {
  double volume = 0; // cm3
  double sigma = 0;  // one standard deviation, cm3
  long lines = 0;    // lines traced for it
};

// The volume of the cell (by index), or nothing for a cell without bounds
// (the outside of the world box). Throws WorkUnfinished when the budget is
// spent first.
std::optional<VolumeEstimate> measureVolume(const Model& model, int cell,
                                            const VolumeOptions& options);

// Every cell's volume, in cell order.
std::vector<std::optional<VolumeEstimate>> measureVolumes(const Model& model,
                                                          const VolumeOptions& options);

// The length of line origin + t * direction, 0 <= t <= length, inside the
// cell: exact, from the crossings of the surfaces the cell depends on.
double lengthInCell(const Model& model, int cell, Vec3 origin, Vec3 direction, double length);

} // namespace geometry
