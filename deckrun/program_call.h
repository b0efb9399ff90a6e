#pragma once

// Runs a program (found on PATH) with the given arguments, no shell in
// between, and keeps what it printed.

#include <signal.h>
#include <string>
#include <vector>

namespace deckrun {

struct ProgramOutput {
  bool found = true; // false: the program is not installed
  int waitStatus = 0;
  std::string out;
  std::string err;

  bool succeeded() const;
};

// `signalMask` is the mask the program runs with (the runner's own may block
// signals it waits for).
ProgramOutput callProgram(const std::vector<std::string>& arguments, const sigset_t& signalMask);

} // namespace deckrun
