#pragma once

// A photon run as MCNP results (mcnp/results.h), for the project's writers of
// MCNP's output and MCTAL layouts: every tally with its bins, the sizes of
// its places, its fluctuation chart and ten checks, print table 126, and the
// problem summary's lines (histories per minute, the energy balance, lost
// particles, volumes that were measured).

#include "mcnp/results.h"
#include "transport/problem.h"
#include "transport/run.h"

namespace transport {

// The code name written on the output's first line.
extern const char* const kPhotonCode;

mcnp::McnpOutput runResults(const Problem& problem, const RunResult& run);

} // namespace transport
