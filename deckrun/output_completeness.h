#pragma once

#include <string>

namespace deckrun {

// Whether an MCNP output is complete: a finished run writes a line beginning
// (after its leading blanks) with "run terminated when", and later a line
// holding "computer time =". An output cut short (killed, fatal error, disk
// full) lacks them; a missing file is not complete either.
bool isCompleteOutput(const std::string& path);

} // namespace deckrun
