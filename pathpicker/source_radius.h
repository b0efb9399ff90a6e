#pragma once

// The source radius as the path editor reads it from r.tmp.

#include <string>

namespace pathpicker {

struct SourceRadius {
  int radius;
  // Empty when the file gave an integer; otherwise a line for standard error
  // naming the file.
  std::string note;
  // The file is there but is no regular file (a FIFO, a directory, a
  // device): the editor must not start on it.
  bool refused = false;
};

// Reads one integer from the start of `file` by stream extraction (leading
// white space skipped, reading stops at the first character that cannot
// continue the integer, so 2.5 gives 2). A file that is missing, empty, does
// not begin with an integer or holds one beyond the int range gives 0 with a
// note. The file is opened without blocking and read only when it is a
// regular file (workdir/input_file.h); anything else is refused, with a note
// naming it ("r.tmp: a FIFO, not a regular file").
SourceRadius readSourceRadius(const std::string& file);

} // namespace pathpicker
