#pragma once

#include <stdexcept>
#include <string>

namespace deck {

// A file of the generator that could not be written. what() is the whole
// diagnostic line: the file name, a colon and what went wrong.
class WriteError : public std::runtime_error {
public:
  WriteError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file) {}

  const std::string& file() const { return file_; }

private:
  std::string file_;
};

} // namespace deck
