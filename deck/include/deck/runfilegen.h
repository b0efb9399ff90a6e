#pragma once

#include "deck/deck_variant.h"

#include <string>

namespace deck {

// The one line of a run script: the MCNP program, " i=" and the deck,
// " o=" and the output file. Leading blanks of the program line stand
// behind the program, before the separating blank.
std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName);

// Writes the run script of a deck (number text + form.suffix) starting
// `programLine` (the first line of mcnpath.tmp, or the form's fixed program),
// replacing an earlier one of that name, and returns its name.
std::string runfilegen(int deckNumber, const std::string& deckName, const std::string& programLine,
                       const RunScriptForm& form);

} // namespace deck
