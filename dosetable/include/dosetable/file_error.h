#pragma once

#include "workdir/file_error.h"

namespace dosetable {

// A file that could not be read or written, or did not hold what it should:
// what() is the whole diagnostic line, "file:line: problem" (or "file:
// problem" when no single line is to blame).
using FileError = workdir::FileError;

} // namespace dosetable
