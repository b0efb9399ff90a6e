#pragma once

#include <stdexcept>
#include <string>

namespace mcnp {

// A file that could not be read or written, or did not hold what it should. what() is the
// whole diagnostic line: "file:line: problem" (or "file: problem" when no
// single line is to blame).
class FileError : public std::runtime_error {
public:
  FileError(const std::string& file, long line, const std::string& problem)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                           problem),
        file_(file), line_(line) {}

  const std::string& file() const { return file_; }
  long line() const { return line_; }

private:
  std::string file_;
  long line_;
};

} // namespace mcnp
