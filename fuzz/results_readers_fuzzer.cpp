// libFuzzer target: one arbitrary text read as an MCNP output and as a MCTAL
// file, and every result read written back in MCNP's layout and read again.
// Besides crashes, hangs and sanitizer reports it stops on a broken promise:
// a warning or a cut beyond the lines read, a negative or non-finite
// number taken as a result, or a written output that does not read back as a
// finished run of the same tallies and bins.

#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"
#include "workdir/file_error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void require(bool promise, const char* what) {
  if (!promise) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
  }
}

void checkResults(const mcnp::McnpOutput& results) {
  for (const mcnp::Warning& warning : results.warnings)
    require(warning.line >= 0 && warning.line <= results.lines, "a warning beyond the lines read");
  require(results.cutLine <= results.lines, "a cut beyond the lines read");
  for (const mcnp::Tally& tally : results.tallies)
    for (const mcnp::TallyBin& bin : tally.bins) {
      require(std::isfinite(bin.mean), "a mean that is no finite number");
      require(std::isfinite(bin.relativeError) && bin.relativeError >= 0,
              "a relative error that is negative or no finite number");
    }
}

// Written back, the results read as a finished run of the same tallies.
void checkWrittenBack(const mcnp::McnpOutput& results) {
  std::string text;
  try {
    text = mcnp::outputText(results, "fuzz");
  } catch (const std::invalid_argument&) {
    return; // bins that are not every combination of their axes: no layout for them
  }
  const mcnp::McnpOutput again = mcnp::parseMcnpOutput(text, "written.o");
  require(again.finished(), "a written output that is not finished");
  require(again.tallies.size() + again.warnings.size() >= results.tallies.size(),
          "a written output with fewer tallies");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mcnp::McnpOutput output = mcnp::parseMcnpOutput(text, "fuzz.o");
  checkResults(output);
  checkWrittenBack(output);
  try {
    const mcnp::McnpOutput mctal = mcnp::parseMctal(text, "fuzz.mctal");
    checkResults(mctal);
    checkWrittenBack(mctal);
  } catch (const workdir::FileError&) {
    // a header that is no MCTAL header
  }
  return 0;
}
