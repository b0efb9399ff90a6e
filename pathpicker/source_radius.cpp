#include "source_radius.h"

#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cstdint>
#include <limits>
#include <sstream>

namespace pathpicker {
namespace {

// The integer stands at the start; what follows far beyond it cannot change
// it, so only this much of the file is read.
constexpr std::size_t kReadLimit = 4096;

} // namespace

SourceRadius readSourceRadius(const std::string& file) {
  // Opened and checked as every input file is (workdir/input_file.h), so a
  // FIFO is never waited on; no size limit, since only the start is read.
  std::string text;
  try {
    workdir::InputFile input(file, std::numeric_limits<std::uint64_t>::max());
    std::string buffer(kReadLimit, '\0');
    while (text.size() < kReadLimit) {
      buffer.resize(kReadLimit - text.size());
      const std::string_view block = input.read(buffer);
      if (block.empty()) {
        break;
      }
      text.append(block);
    }
  } catch (const workdir::FileError& error) {
    if (error.problem().rfind("cannot be opened", 0) == 0) {
      return {0, file + ": cannot be opened; source radius taken as 0"};
    }
    return {0, error.what(), true};
  }
  std::istringstream in(text);
  int radius = 0;
  if (!(in >> radius)) {
    return {0, file + ": does not begin with an integer; source radius taken as 0"};
  }
  return {radius, ""};
}

} // namespace pathpicker
