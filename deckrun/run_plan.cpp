#include "run_plan.h"

#include "deck_selection.h"
#include "geometry_check.h"
#include "output_completeness.h"
#include "run_error.h"

#include "geometry/threads.h"

#include <algorithm>

namespace deckrun {

namespace {

constexpr const char* kRunList = "sequence.dat";

std::vector<Deck> chosenDecks(const std::vector<int>& numbers) {
  if (numbers.empty())
    return decksOfRunList(kRunList);
  // The run list only tells which run script a listed deck has.
  std::vector<Deck> runList;
  try {
    runList = decksOfRunList(kRunList);
  } catch (const RunError&) {
  }
  return decksOfNumbers(numbers, runList);
}

} // namespace

RunPlan planRun(const std::vector<int>& numbers, bool force) {
  RunPlan plan;
  std::vector<int> seen;
  std::vector<Deck> candidates;
  for (const Deck& deck : chosenDecks(numbers)) {
    // A deck listed twice runs once.
    if (std::find(seen.begin(), seen.end(), deck.number) != seen.end())
      continue;
    seen.push_back(deck.number);
    if (!force && isCompleteOutput(numberText(deck.number) + ".o"))
      ++plan.alreadyDone;
    else if (const auto missing = missingFileOf(deck))
      plan.notStarted.push_back({deck, DeckOutcome::Result::notStarted, *missing, "", {}, 0});
    else
      candidates.push_back(deck);
  }

  const auto checks = geometryChecksOf(candidates, geometry::usableThreads());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (const auto& failure = checks[k])
      plan.notStarted.push_back(
          {candidates[k], DeckOutcome::Result::notStarted, failure->reason, "", failure->lines, 0});
    else
      plan.toRun.push_back(candidates[k]);
  }
  return plan;
}

} // namespace deckrun
