#pragma once

// Independent runs of one deck (other random seeds, their own history
// counts) combined into one result, as one run of all their histories would
// have given it.

#include "mcnp/results.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace mcnp {

// The runs are not of the same deck or tally layout: what() is one line
// naming the file and what differs.
class MergeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Every bin's history-weighted mean over the runs, and the relative error of
// that mean from each run's mean, relative error and history count: with
// run i's N_i histories, mean m_i and relative error r_i, the sums
// S1 = sum N_i m_i and S2 = sum (N_i m_i)^2 (r_i^2 + 1/N_i) of one run of
// N = sum N_i histories give mean S1 / N and relative error
// sqrt(S2 / S1^2 - 1/N) (0 for a zero mean). A check passes when it passed
// in every run. Throws MergeError when a run is unfinished, or its title,
// tallies, tally types or bins differ from the first run's.
McnpOutput mergeRuns(const std::vector<McnpOutput>& runs);

// The combined relative error of one bin, as mergeRuns computes it.
struct RunValue {
  long long histories;
  double mean, relativeError;
};
double mergedMean(const std::vector<RunValue>& values);
double mergedRelativeError(const std::vector<RunValue>& values);

} // namespace mcnp
