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

// The text of errno for a failed system call.
std::string systemMessage(int error);

} // namespace deckrun
