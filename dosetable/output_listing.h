#pragma once

// dosetable's listing modes: every tally bin of MCNP outputs or MCTAL files
// read on their own (--outputs), or of their merge as one run (--merge).

#include <string>
#include <vector>

namespace dosetable {

// Lists every bin of each file; returns the exit status: 1 when a file
// could not be read, held a block that could not be read, or is no
// finished run.
int listOutputs(const std::vector<std::string>& files);

// Lists the merge of the runs as one; nothing is listed when a run cannot
// be read or is not of the same deck. Returns the exit status.
int mergeOutputs(const std::vector<std::string>& files);

} // namespace dosetable
