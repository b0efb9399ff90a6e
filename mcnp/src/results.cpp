#include "mcnp/results.h"

#include "cli/text.h"
#include "mcnp/text_fields.h"
#include "workdir/file_error.h"

namespace mcnp {

const std::array<const char*, 10> kStatisticalCheckNames = {
    "mean behaviour",
    "relative error value",
    "relative error decrease",
    "relative error decrease rate",
    "variance of the variance value",
    "variance of the variance decrease",
    "variance of the variance decrease rate",
    "figure of merit value",
    "figure of merit behaviour",
    "pdf slope",
};

const char* const kStandInTitle = "Quorvelin MCNP stand-in, not MCNP";

std::string McnpOutput::unfinishedReason() const {
  if (fatalLine != 0)
    return "the run ended in a fatal error: " + fatalText;
  if (cutLine != 0)
    return cutProblem;
  if (!terminated)
    return "the output ends before \"run terminated when\": the run did not finish";
  if (!computerTime)
    return "the output ends before \"computer time =\": the run did not finish";
  return "";
}

long McnpOutput::unfinishedLine() const {
  if (fatalLine != 0)
    return fatalLine;
  return cutLine != 0 ? cutLine : lines;
}

const Tally* McnpOutput::tally(int number) const {
  for (const Tally& t : tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

const Warning* McnpOutput::warningOf(int number) const {
  for (const Warning& w : warnings)
    if (w.tally == number)
      return &w;
  return nullptr;
}

std::string warningText(const McnpOutput& output, const Warning& warning) {
  return workdir::FileError(output.file, warning.line, warning.problem).what();
}

bool checksPassed(const Tally& tally) {
  if (tally.checks) {
    for (bool passed : *tally.checks)
      if (!passed)
        return false;
    return true;
  }
  return cli::startsWith(tally.checkStatus, "passed the 10 statistical checks");
}

std::string checksVerdict(const Tally& tally) {
  if (tally.checks) {
    int missed = 0, first = -1;
    for (int i = 0; i < 10; ++i) {
      if (!(*tally.checks)[static_cast<std::size_t>(i)]) {
        ++missed;
        if (first < 0)
          first = i;
      }
    }
    if (missed == 0)
      return "passed";
    return "missed " + std::to_string(missed) +
           " of 10 (first: " + kStatisticalCheckNames[static_cast<std::size_t>(first)] + ")";
  }
  if (checksPassed(tally))
    return "passed";
  if (!tally.checkStatus.empty())
    return tally.checkStatus;
  return "not found";
}

} // namespace mcnp
