#pragma once

// The golden cases and runs of the real deckmaker on them, shared by the
// deck tests.

#include "parameter_set.h"

#include <string>
#include <vector>

namespace golden {

struct GoldenCase {
  std::string name;
  testing_support::ParameterChanges changes; // from the control window's defaults
};

// Every case has its transcribed deck <name>.i in the golden folder.
extern const std::vector<GoldenCase> kGoldenCases;

std::string goldenDeck(const std::string& caseName);

// Runs deckmaker in a fresh directory on the parameter files of `caseName`
// with `extra` changed as well, and returns the decks 0001.i ... it wrote
// for `deckCount` positions; a failed run is reported and gives no decks.
std::vector<std::string> programDecks(const std::string& caseName,
                                      const testing_support::ParameterChanges& extra,
                                      int deckCount);

} // namespace golden
