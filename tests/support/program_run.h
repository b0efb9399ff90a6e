#pragma once

// Runs a shell command line in the current directory and keeps what it
// printed.

#include "work_dir.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int status; // the exit status; -1 when killed by a signal
  std::string out, err;
};

inline ProgramRun runCommand(const std::string& command) {
  const int raw = std::system((command + " >stdout.txt 2>stderr.txt").c_str());
  ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile("stdout.txt"),
                 readFile("stderr.txt")};
  std::remove("stdout.txt");
  std::remove("stderr.txt");
  return run;
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

} // namespace testing_support
