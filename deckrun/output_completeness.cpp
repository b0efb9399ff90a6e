/*
 * Decides whether an output is complete in one pass over its lines, looking for two marks that
 * must come in order.
 */
#include "output_completeness.h"

#include <fstream>

namespace deckrun {

bool isCompleteOutput(const std::string& path) {
  // A file that cannot be opened yields no lines, hence false.
  std::ifstream in(path, std::ios::binary);
  bool terminated = false;
  for (std::string line; std::getline(in, line);) {
    if (!terminated) {
      const std::size_t first = line.find_first_not_of(' ');
      terminated =
          first != std::string::npos && line.compare(first, 19, "run terminated when") == 0;
    } else if (line.find("computer time =") != std::string::npos) {
      return true;
    }
  }
  return false;
}

} // namespace deckrun
