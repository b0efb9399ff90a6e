#pragma once

// The run list sequence.dat and the master script fullrun.sh of a generator
// run.
//
// sequence.dat names one run script per line, as the generators write it: a
// blank, then the name in a 256-character field ("0005.sh" and blanks). A
// reader takes every line that is not blank; blanks, tabs and a carriage
// return around the name are passed over. Each must be a run script name of
// a deck, NNNN.sh or NNNN.bat (0001 to 1001), and each deck may be listed
// once: anything else stops the reading at that line, so a damaged or
// hostile list never passes for a run.
//
// fullrun.sh runs the run scripts one after the other, each only when the
// one before it succeeded ("./0005.sh &&"), and ends with "echo run done!".

#include <string>
#include <string_view>
#include <vector>

namespace workdir {

inline constexpr const char* kRunList = "sequence.dat";
inline constexpr const char* kMasterScript = "fullrun.sh";

// The field a run script's name fills on its line of the run list.
inline constexpr std::size_t kRunListField = 256;

struct RunListEntry {
  int deck = 0;
  std::string script; // "0005.sh" or "0005.bat"
  long line = 0;      // of the run list
};

// The entries of a run list in its order. Throws FileError naming the file
// (and the line) when it cannot be read, names no deck, holds a line that is
// no run script name, or lists a deck twice.
std::vector<RunListEntry> readRunList(const std::string& path = kRunList);

// The same for a run list's text; `name` names it in the errors.
std::vector<RunListEntry> parseRunList(std::string_view text, const std::string& name);

// A run list's text from the run scripts' names, and its line for one.
std::string runListText(const std::vector<std::string>& scripts);
std::string runListLine(const std::string& script);

// The master script's text from the run scripts' names, and its line for
// one ("./0005.sh &&\n").
std::string masterScriptText(const std::vector<std::string>& scripts);
std::string chainLine(const std::string& script);
inline constexpr const char* kChainEnd = "echo run done!\n";

// The deck numbers a master script runs, in its order: its lines
// "./NNNN.sh &&"; other lines are passed over. Throws FileError when it
// cannot be read.
std::vector<int> decksOfMasterScript(const std::string& path = kMasterScript);

} // namespace workdir
