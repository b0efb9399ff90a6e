#pragma once

// The decks of a run, in path order: the decks named on the command line,
// or, for a working directory, the decks of the run scripts its
// sequence.dat lists (0001.sh or 0001.bat gives 0001.i beside it; the run
// list is read by the working directory's rules, workdir/run_list.h).

#include <stdexcept>
#include <string>
#include <vector>

namespace deckplot {

// A run list that cannot be read or names no deck; what() names the file
// (and line).
class RunListError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

std::vector<std::string> decksOfRunList(const std::string& directory);

// Each argument is a deck, or a directory whose run list names decks.
std::vector<std::string> decksOfRun(const std::vector<std::string>& arguments);

} // namespace deckplot
