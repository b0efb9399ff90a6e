#pragma once

// Runs a program (found on PATH) with the given arguments, no shell in
// between, and keeps what it printed. The program runs in a process group
// of its own and gets a time limit: past it the whole group is killed, so
// that no command it started (a Slurm command waiting on a controller that
// is gone) outlives the call.

#include <chrono>
#include <signal.h>
#include <string>
#include <vector>

namespace deckrun {

struct ProgramOutput {
  bool found = true; // false: the program is not installed
  int waitStatus = 0;
  std::string out;
  std::string err;
  bool timedOut = false; // killed at the time limit

  bool succeeded() const;
};

// How long a program may take unless the caller gives a limit.
constexpr std::chrono::milliseconds kProgramTimeLimit{20000};

// `signalMask` is the mask the program runs with (the runner's own may block
// signals it waits for).
ProgramOutput callProgram(const std::vector<std::string>& arguments, const sigset_t& signalMask,
                          std::chrono::milliseconds timeLimit = kProgramTimeLimit);

} // namespace deckrun
