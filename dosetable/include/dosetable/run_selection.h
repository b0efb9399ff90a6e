#pragma once

// Which decks a table covers: those of the last run, or those given.

#include <string>
#include <vector>

namespace dosetable {

struct RunList {
  std::vector<int> decks;
  std::vector<std::string> problems; // one line per line that names no deck
};

// The deck numbers of the run scripts listed in a run list (sequence.dat:
// one script name per line, "0005.sh" or "0005.bat", blanks around it).
// Throws FileError when the list cannot be read.
RunList decksOfRunList(const std::string& path);

// "5" or "5-9" (inclusive) for deck numbers 1 to 9999; throws
// std::invalid_argument with the problem when the text is neither.
std::vector<int> decksOfArgument(const std::string& text);

} // namespace dosetable
