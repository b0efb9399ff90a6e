#include "mcnp/results_file.h"

#include "mcnp/line_reader.h"
#include "mcnp/mctal.h"
#include "mcnp/output.h"

namespace mcnp {

McnpOutput readResults(const std::string& path) {
  // The first lines tell a MCTAL file from an output.
  const std::string head = readHead(path, 1024);
  return looksLikeMctal(head) ? readMctal(path) : readMcnpOutput(path);
}

} // namespace mcnp
