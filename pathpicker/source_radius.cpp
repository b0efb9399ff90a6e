#include "source_radius.h"

#include <fstream>

namespace pathpicker {

SourceRadius readSourceRadius(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    return {0, file + ": cannot be opened; source radius taken as 0"};
  }
  int radius = 0;
  if (!(in >> radius)) {
    return {0, file + ": does not begin with an integer; source radius taken as 0"};
  }
  return {radius, ""};
}

} // namespace pathpicker
