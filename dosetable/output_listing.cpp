/*
 * Prints the tally bins of result files to standard output as one comma-separated table, either
 * file by file or after merging them into one run. Both modes read through the same local helper,
 * which reports each problem and raises the caller's status, so a mode can go on and still return
 * 1. The output is flushed at the end, so that a failed write also turns into status 1.
 */
#include "output_listing.h"

#include "diagnostic.h"
#include "dosetable/bin_listing.h"
#include "mcnp/merge.h"
#include "mcnp/results_file.h"
#include "workdir/file_error.h"

#include <optional>

namespace dosetable {

namespace {

// Reads an output or MCTAL file; names what could not be read of it.
std::optional<mcnp::McnpOutput> readResults(const std::string& file, int& status) {
  try {
    mcnp::McnpOutput results = mcnp::readResults(file);
    for (const mcnp::Warning& warning : results.warnings) {
      reportProblem(mcnp::warningText(results, warning));
      status = 1;
    }
    return results;
  } catch (const workdir::FileError& error) {
    reportProblem(error.what());
    status = 1;
    return std::nullopt;
  }
}

} // namespace

int listOutputs(const std::vector<std::string>& files) {
  int status = 0;
  std::fputs(binListingHeader().c_str(), stdout);
  for (const std::string& file : files) {
    const auto results = readResults(file, status);
    if (!results)
      continue;
    std::fputs(binListing(*results).c_str(), stdout);
    // An unfinished run is listed first and reported afterwards, so its bins still appear although
    // the status becomes 1.
    if (!results->finished()) {
      reportProblem(
          workdir::FileError(file, results->unfinishedLine(), results->unfinishedReason()).what());
      status = 1;
    }
  }
  return std::fflush(stdout) == 0 ? status : 1;
}

int mergeOutputs(const std::vector<std::string>& files) {
  int status = 0;
  std::vector<mcnp::McnpOutput> runs;
  for (const std::string& file : files)
    if (auto results = readResults(file, status))
      runs.push_back(std::move(*results));
  // A warning sets the status too, so one unreadable block in one run stops the merge before
  // anything is printed.
  if (status != 0)
    return status;
  try {
    const mcnp::McnpOutput merged = mcnp::mergeRuns(runs);
    std::fputs(binListingHeader().c_str(), stdout);
    std::fputs(binListing(merged).c_str(), stdout);
  } catch (const mcnp::MergeError& error) {
    reportProblem(error.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace dosetable
