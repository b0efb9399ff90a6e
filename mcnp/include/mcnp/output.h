#pragma once

// The reader of MCNP's standard output: the tally prints with their bins,
// the statistical checks, the status table, the fluctuation charts, the
// echoed source cards and how the run ended.

#include "mcnp/results.h"

#include <string>
#include <string_view>

namespace mcnp {

// Reads an output line by line; feed it every line (without its line feed)
// and call finish() once. A block it cannot read becomes a warning (file,
// line, problem) and the rest of the output is read on.
class McnpOutputParser {
public:
  explicit McnpOutputParser(std::string file);
  ~McnpOutputParser();
  McnpOutputParser(const McnpOutputParser&) = delete;
  McnpOutputParser& operator=(const McnpOutputParser&) = delete;
  void line(std::string_view text);
  McnpOutput finish();

private:
  struct State;
  State* state_;
};

// The whole output in memory.
McnpOutput parseMcnpOutput(std::string_view text, const std::string& file);

// Streams the file in large blocks; throws FileError when it cannot be read.
McnpOutput readMcnpOutput(const std::string& path);

} // namespace mcnp
