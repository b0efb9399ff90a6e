#pragma once

// The results of MCNP runs as the dose table reads them (mcnp/).

#include "mcnp/output.h"

namespace dosetable {
using mcnp::checksPassed;
using mcnp::checksVerdict;
using mcnp::kStatisticalCheckNames;
using mcnp::McnpOutput;
using mcnp::parseMcnpOutput;
using mcnp::readMcnpOutput;
using mcnp::Tally;
using mcnp::TallyBin;
} // namespace dosetable
