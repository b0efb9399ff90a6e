#pragma once

#include "deck/deck_inputs.h"
#include "deck/parameter_files.h"

#include <cstdint>
#include <vector>

namespace deck {

// What a generator reads once per run, before its first deck.
struct RunInputs {
  SourceType sourceType;
  float energy;              // MeV; read for the discrete source only, 0 otherwise
  std::vector<float> xs, ys; // the path, n points (none for n <= 0)
  std::int32_t count;        // n as read from n.tmp
  float z;                   // source height common to the path
  float radius;              // source radius, from which the world box follows
};

// Reads stype.tmp, energy.tmp (discrete source only), n.tmp, x.tmp, y.tmp,
// z.tmp and r.tmp, in this order. A source type other than 1 or 2 is
// refused here, before anything is written.
RunInputs readRunInputs(ParameterFiles& files);

} // namespace deck
