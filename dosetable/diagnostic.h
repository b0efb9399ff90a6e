#pragma once

// dosetable's diagnostics: one line each on standard error, after what
// standard output holds so far.

#include <cstdio>
#include <string>

namespace dosetable {

inline void reportProblem(const std::string& line) {
  std::fflush(stdout);
  std::fprintf(stderr, "dosetable: %s\n", line.c_str());
}

} // namespace dosetable
