#pragma once

// The results of a run read from either of the files MCNP writes: its
// standard output or its MCTAL file, told apart by their first lines.

#include "mcnp/results.h"

#include <string>

namespace mcnp {

// Throws FileError when the file cannot be read.
McnpOutput readResults(const std::string& path);

} // namespace mcnp
