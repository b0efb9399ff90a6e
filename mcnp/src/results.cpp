/*
 * Answers questions about results already held in memory: whether a run finished, what its checks
 * say and what kind of program produced it. Verdicts use the ten separate check results when a
 * tally has them and otherwise go by the opening words of its status text. Producers are told
 * apart by fixed phrases in the code line or title, which the output writer also uses, so changing
 * a phrase affects both reading and writing.
 */
#include "mcnp/results.h"

#include "cli/text.h"
#include "mcnp/text_fields.h"
#include "workdir/file_error.h"

namespace mcnp {

// The position is the index into a tally's checks, so the order here must match the order in which
// they are stored.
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
const char* const kPhotonTransportCode = "Quorvelin photon transport, not MCNP";
const char* const kChecksNotComputed = "the statistical checks were not computed";

// A fatal error is reported before a cut, and a cut before an absent ending. An empty string means
// the run finished.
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

// Tests in the same order as unfinishedReason, so that the line and the reason describe the same
// problem.
long McnpOutput::unfinishedLine() const {
  if (fatalLine != 0)
    return fatalLine;
  return cutLine != 0 ? cutLine : lines;
}

// Returns the first match as a pointer into tallies, so it is valid only while that vector is
// unchanged; null means no such tally.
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

ChecksVerdict checksOverall(const Tally& tally) {
  if (tally.checks) {
    bool all = true;
    // One missed check settles the verdict, even after some not computed. Nine passed and one not
    // computed give notComputed.
    for (Check check : *tally.checks) {
      if (check == Check::missed)
        return ChecksVerdict::missed;
      all = all && check == Check::passed;
    }
    return all ? ChecksVerdict::passed : ChecksVerdict::notComputed;
  }
  if (cli::startsWith(tally.checkStatus, "passed the 10 statistical checks"))
    return ChecksVerdict::passed;
  if (cli::startsWith(tally.checkStatus, "missed"))
    return ChecksVerdict::missed;
  return ChecksVerdict::notComputed;
}

bool checksPassed(const Tally& tally) {
  return checksOverall(tally) == ChecksVerdict::passed;
}

std::string checksVerdict(const Tally& tally) {
  if (tally.checks) {
    int missed = 0, first = -1, notComputed = 0;
    for (int i = 0; i < 10; ++i) {
      const Check check = (*tally.checks)[static_cast<std::size_t>(i)];
      if (check == Check::notComputed)
        ++notComputed;
      // The increment after the comparison makes first keep the earliest miss: indices 2 and 6
      // give "missed 2 of 10 (first: relative error decrease)".
      if (check == Check::missed && missed++ == 0)
        first = i;
    }
    if (missed == 0 && notComputed == 0)
      return "passed";
    if (missed == 0)
      return notComputed == 10 ? "not computed"
                               : std::to_string(notComputed) + " of 10 not computed";
    return "missed " + std::to_string(missed) +
           " of 10 (first: " + kStatisticalCheckNames[static_cast<std::size_t>(first)] + ")" +
           (notComputed > 0 ? ", " + std::to_string(notComputed) + " not computed" : "");
  }
  // There are no separate checks at this point, so this rests on the status text alone.
  if (checksPassed(tally))
    return "passed";
  if (!tally.checkStatus.empty())
    return tally.checkStatus;
  return "not found";
}

Producer producerOf(std::string_view codeLine, std::string_view title) {
  const auto names = [&](const char* words) {
    return codeLine.find(words) != std::string_view::npos ||
           title.find(words) != std::string_view::npos;
  };
  if (names(kStandInTitle))
    return {Producer::Kind::standIn, ""};
  if (names(kPhotonTransportCode))
    return {Producer::Kind::photonTransport, ""};
  // Anything without either phrase counts as MCNP, with the whole trimmed code line as its
  // version.
  return {Producer::Kind::mcnp, std::string(cli::trimmed(codeLine))};
}

std::string producerText(const Producer& producer) {
  switch (producer.kind) {
  case Producer::Kind::standIn:
    return "stand-in, not MCNP";
  case Producer::Kind::photonTransport:
    return "photon transport, not MCNP";
  case Producer::Kind::mcnp:
    break;
  }
  return producer.version.empty() ? "MCNP" : "MCNP (" + producer.version + ")";
}

Producer combinedProducer(const Producer& a, const Producer& b) {
  if (a == b)
    return a;
  if (a.kind == Producer::Kind::mcnp && b.kind == Producer::Kind::mcnp)
    return {Producer::Kind::mcnp, ""}; // versions differ: MCNP, no one version
  // For different kinds the one further from MCNP wins, so a mix of MCNP and photon transport is
  // labelled photon transport. On equal rank a is returned.
  const auto rank = [](const Producer& p) {
    return p.kind == Producer::Kind::standIn           ? 2
           : p.kind == Producer::Kind::photonTransport ? 1
                                                       : 0;
  };
  return rank(a) >= rank(b) ? a : b;
}

} // namespace mcnp
