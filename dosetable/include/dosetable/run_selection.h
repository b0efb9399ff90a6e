#pragma once

// Which decks a table covers: those of the last run, or those given. The
// run list and the deck numbers follow the working directory's rules
// (workdir/run_list.h, workdir/deck_numbers.h).

#include <string>
#include <vector>

namespace dosetable {

// The deck numbers of the run scripts listed in a run list (sequence.dat),
// in its order. Throws FileError naming the file and line when it cannot be
// read or holds a line that names no deck's run script or a deck listed
// again.
std::vector<int> decksOfRunList(const std::string& path);

// "5" or "5-9" (inclusive) for deck numbers 1 to 1001; throws
// std::invalid_argument with the problem when the text is neither.
std::vector<int> decksOfArgument(const std::string& text);

} // namespace dosetable
