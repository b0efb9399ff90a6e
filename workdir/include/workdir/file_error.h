#pragma once

// The one error of the working directory's files: a file that could not be
// read, written or understood. what() is the whole diagnostic line,
// "file:line: problem", or "file: problem" when no single line is to blame.

#include "cli/shown_text.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace workdir {

class FileError : public std::runtime_error {
public:
  FileError(const std::string& file, const std::string& problem) : FileError(file, 0, problem) {}
  FileError(const std::string& file, long line, const std::string& problem)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                           problem),
        file_(file), line_(line), problem_(problem) {}

  const std::string& file() const { return file_; }
  long line() const { return line_; }
  // What went wrong, without the file's name.
  const std::string& problem() const { return problem_; }

private:
  std::string file_;
  long line_;
  std::string problem_;
};

// The system's reason for the error number, "No space left on device".
std::string systemReason(int errorNumber);

} // namespace workdir
