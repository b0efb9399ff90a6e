#pragma once

#include <stdexcept>
#include <string>

namespace deck {

// A failed read of one of the generator's files, or a value in it that
// cannot be used. what() is the whole diagnostic line: the file name, a
// colon and what was wrong.
class InputError : public std::runtime_error {
public:
  InputError(const std::string& file, const std::string& problem)
      : std::runtime_error(file + ": " + problem), file_(file) {}

  const std::string& file() const { return file_; }

private:
  std::string file_;
};

} // namespace deck
