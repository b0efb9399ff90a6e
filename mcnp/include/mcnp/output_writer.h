#pragma once

// Results written back in MCNP's layouts: the standard output (its title,
// every tally print with its bins, the checks, the status table, the
// fluctuation charts and the end of the run) and the MCTAL file. What the
// readers read from these texts is what was written.

#include "mcnp/results.h"

#include <string>

namespace mcnp {

// A finished output of the run: `code` is the name on its first line
// ("MCNP stand-in", "merge of 3 runs").
std::string outputText(const McnpOutput& results, const std::string& code);

// The MCTAL file of the run.
std::string mctalText(const McnpOutput& results, const std::string& code);

} // namespace mcnp
