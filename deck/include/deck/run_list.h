#pragma once

#include <string>

namespace deck {

// The line of sequence.dat for one run script: a blank, then the name in its
// whole 256-character field (257 characters and a line feed).
std::string runListLine(const std::string& scriptName);

// The line of fullrun.sh for one run script: it runs only when the previous
// one succeeded ("./0005.sh &&").
std::string chainLine(const std::string& scriptName);

// The last line of fullrun.sh.
inline constexpr const char* kChainEnd = "echo run done!\n";

} // namespace deck
