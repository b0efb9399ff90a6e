#pragma once

// The program a deck's run script starts: checked before a run begins, so
// that a wrong MCNP path stops the whole run with one line instead of
// failing every deck, and replaced in the scratch copy of the script when
// the runner is given another program (deckrun --mcnp PROGRAM).

#include "deck_outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// Why the run cannot start, as one line naming mcnpath.tmp and the ways on,
// when the program a run script names cannot be started (not present, not
// executable, not found on PATH as sh looks for it); nothing when every
// script's program can be. Lines of a script that are no "PROGRAM ... i=DECK
// o=OUTPUT" call are not judged. `workDir` holds the scripts.
std::optional<std::string> unstartableProgram(const std::vector<Deck>& decks,
                                              const std::string& workDir);

// The run script with `program` in place of the program of each of its
// "PROGRAM ... i=DECK o=OUTPUT" lines, quoted for sh when it needs it.
std::string scriptWithProgram(const std::string& script, const std::string& program);

} // namespace deckrun
