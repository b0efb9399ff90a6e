#pragma once

#include <stdexcept>
#include <string>

namespace deckrun {

// A failure that stops the whole run: what() is the one diagnostic line,
// naming the file or program concerned.
class RunError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  RunError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem) {}
};

// An input of the whole run (the run list) that cannot be read or used:
// the run stops before anything is made, with the usage status.
class UnreadableInput : public RunError {
public:
  using RunError::RunError;
};

} // namespace deckrun
