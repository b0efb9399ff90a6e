#pragma once

// The diagnostic of a file that could not be read or written: the MCNP
// readers' own, so that one kind of error names file and line everywhere.

#include "mcnp/file_error.h"

namespace dosetable {
using mcnp::FileError;
} // namespace dosetable
