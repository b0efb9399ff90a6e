#pragma once

// Every tally bin of MCNP outputs as CSV, for outputs read on their own.

#include "mcnp/results.h"

#include <string>

namespace dosetable {

// The header line of the listing.
std::string binListingHeader();

// One line per bin of every tally of the output.
std::string binListing(const mcnp::McnpOutput& output);

} // namespace dosetable
