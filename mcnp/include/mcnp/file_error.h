#pragma once

// A file that could not be read or did not hold what it should: the working
// directory's one error (workdir/), "file:line: problem".

#include "workdir/file_error.h"

namespace mcnp {
using workdir::FileError;
} // namespace mcnp
