#pragma once

// Which decks a run takes: the run list of the last generator run, or deck
// numbers and ranges from the command line, each with its run script. The
// names, numbers and the run list follow the working directory's rules
// (workdir/).

#include "deck_outcome.h"

#include "workdir/deck_numbers.h"

#include <optional>
#include <string>
#include <vector>

namespace deckrun {

// Deck numbers from arguments such as "12", "0012" or "12-40", in the order
// given, each once. Throws RunError naming the argument when one is not a
// number or range of deck numbers 1 to 1001.
std::vector<int> deckNumbersOf(const std::vector<std::string>& arguments);

// The deck a run script name such as "0005.sh" or "0005.bat" stands for, or
// nothing when the name is not of that form.
std::optional<Deck> deckOfScriptName(const std::string& name);

// The decks of the run list (sequence.dat) in its order. Throws
// UnreadableInput when the list is missing or unusable (workdir::readRunList).
std::vector<Deck> decksOfRunList(const std::string& runList);

// The decks of the given numbers. A deck's run script is the one the run
// list names for it when it is listed there, else NNNN.sh when it exists,
// else NNNN.bat when it exists, else NNNN.sh (found missing later).
std::vector<Deck> decksOfNumbers(const std::vector<int>& numbers, const std::vector<Deck>& runList);

// Why a deck cannot be started ("no deck 0005.i", "no run script 0005.sh"),
// or nothing when its deck and run script are there.
std::optional<std::string> missingFileOf(const Deck& deck);

} // namespace deckrun
