#pragma once

// A deck that cannot be read: what() is the whole line "FILE:LINE: problem"
// (or "FILE: problem" when no line is concerned).

#include <stdexcept>
#include <string>

namespace geometry {

class DeckError : public std::runtime_error {
public:
  DeckError(const std::string& file, int line, const std::string& problem)
      : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " +
                           problem),
        file_(file), line_(line), problem_(problem) {}

  const std::string& file() const { return file_; }
  int line() const { return line_; } // 0 when the whole file is concerned
  const std::string& problem() const { return problem_; }

private:
  std::string file_;
  int line_;
  std::string problem_;
};

} // namespace geometry
