#pragma once

#include "workdir/file_error.h"

namespace deck {

// A file of the generator that could not be written. what() is the whole
// diagnostic line: the file name, a colon and what went wrong.
using WriteError = workdir::FileError;

} // namespace deck
