#pragma once

// The source radius as the path editor reads it from r.tmp.

#include <string>

namespace pathpicker {

struct SourceRadius {
  int radius;
  // Empty when the file gave an integer; otherwise a line for standard error
  // naming the file and saying that the radius is taken as 0.
  std::string note;
};

// Reads one integer from the start of `file` by stream extraction (leading
// white space skipped, reading stops at the first character that cannot
// continue the integer, so 2.5 gives 2). A file that is missing, empty, does
// not begin with an integer or holds one beyond the int range gives 0.
SourceRadius readSourceRadius(const std::string& file);

} // namespace pathpicker
