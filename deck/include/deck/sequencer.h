#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace deck {

// The entry of one line of the run list: leading blanks skipped, then the
// first word, which ends at a blank, a comma, a slash or the end of the line.
std::string runListEntry(const std::string& line);

// Shows the first `count` run scripts named in sequence.dat on standard
// output, waiting `pauseSeconds` before each: "cat" is run on "./entry"
// (as its argument, never through a shell) and waited for; its exit status
// is ignored. An entry that is not a regular file (missing, "-" when no
// such file exists, a FIFO, a device) is not passed to cat: one line on
// standard error names it instead. Throws InputError when the list has
// fewer entries.
void sequencer(std::int32_t count, int pauseSeconds);

// Shows the run scripts `scripts` of this run as the sequencer shows the
// entries of sequence.dat, without reading the list back (another run may
// have replaced it meanwhile).
void showRunScripts(const std::vector<std::string>& scripts, int pauseSeconds);

// The display without pauses and without cat: the bytes of each run script
// are written to standard output here, as cat would show them, and the same
// entries are refused with the same lines.
void writeRunScripts(const std::vector<std::string>& scripts);

// The same display from the bytes this run wrote into its run scripts
// (`texts`, in order), without reading them back: one write of them all.
void writeRunScriptTexts(const std::vector<std::string>& texts);

} // namespace deck
