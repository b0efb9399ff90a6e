#pragma once

// Every tally bin of MCNP outputs as CSV, for outputs read on their own.

#include "dosetable/mcnp_output.h"

#include <string>

namespace dosetable {

// The header line of the listing.
std::string binListingHeader();

// One line per bin of every tally of the output.
std::string binListing(const McnpOutput& output);

} // namespace dosetable
