#include "run_plan.h"

#include "deck_selection.h"
#include "geometry_check.h"
#include "run_error.h"

#include "geometry/threads.h"
#include "workdir/output_state.h"
#include "workdir/run_list.h"

#include <algorithm>

namespace deckrun {

namespace {

std::vector<Deck> chosenDecks(const std::vector<int>& numbers) {
  if (numbers.empty())
    return decksOfRunList(workdir::kRunList);
  // The run list only tells which run script a listed deck has.
  std::vector<Deck> runList;
  try {
    runList = decksOfRunList(workdir::kRunList);
  } catch (const RunError&) {
  }
  return decksOfNumbers(numbers, runList);
}

} // namespace

RunPlan planRun(const std::vector<int>& numbers, bool force) {
  RunPlan plan;
  std::vector<Deck> candidates;
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  // Each deck comes once: the run list refuses a deck listed twice, and
  // numbers given twice count once.
  for (const Deck& deck : chosenDecks(numbers)) {
    if (!force && workdir::outputVerdict(deck.number, record).done)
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
