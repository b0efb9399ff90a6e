#pragma once

#include "dosetable/dose_table.h"

#include <array>
#include <string>

namespace dosetable {

// How many values of the table failed which statistical check. A value
// fails when its tally missed one of its ten checks or its relative error is
// above 0.10; a value whose checks were not computed is counted apart,
// never as passed.
struct CheckCounts {
  int values = 0, failed = 0, largeError = 0, notComputed = 0;
  std::array<int, 10> missed{}; // per check of kStatisticalCheckNames
};
CheckCounts checkCounts(const DoseTable& table);

// "statistical checks: 3 of 24 values failed a check (2 with a relative
// error above 0.10, 1 pdf slope); the ten checks were not computed for 6
// values".
std::string checkCountsText(const DoseTable& table);

// The terminal summary of a table: decks read, decks left out and why, the
// organs with the highest dose, and how many values missed a statistical
// check.
std::string summaryText(const DoseTable& table);

} // namespace dosetable
