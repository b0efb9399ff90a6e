#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// How many characters of a parameter value the generator's diagnostics
// quote: a value belongs in a field of a deck card, so 40 show it whole.
constexpr std::size_t kShownValueLength = 40;

// A value as a diagnostic quotes it: its first 40 characters, "..." when it
// is longer, and every byte outside printable ASCII (and the backslash)
// written as \xNN (cli::shownText), so a diagnostic stays one short,
// readable line.
std::string shownValue(std::string_view value);

} // namespace deck
