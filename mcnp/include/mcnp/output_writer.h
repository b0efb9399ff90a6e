#pragma once

// Results written back in MCNP's layouts: the standard output (its title,
// every tally print with its bins, the checks, the status table, the
// fluctuation charts and the end of the run) and the MCTAL file. What the
// readers read from these texts is what was written.

#include "mcnp/results.h"

#include <string>
#include <string_view>

namespace mcnp {

// A finished output of the run: `code` is the name on its first line
// ("MCNP stand-in", "merge of 3 runs").
// `deck`, when given, is the input the output echoes after the title, as
// MCNP echoes its whole deck; otherwise the echo holds the kept sdef cards.
// A program that runs a deck passes it: the merges tell runs of one deck,
// and deckrun --split a part of its deck, by that echo.
std::string outputText(const McnpOutput& results, const std::string& code,
                       std::string_view deck = {});

// The MCTAL file of the run.
std::string mctalText(const McnpOutput& results, const std::string& code);

} // namespace mcnp
