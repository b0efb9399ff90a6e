/*
 * Turns the outcomes of a run into the closing report and the exit status. summaryText writes the
 * line of counts and appends detailsText, which can also be used alone and goes through the
 * outcomes in their given order. Nothing is printed here: the text goes back to the caller.
 */
#include "summary.h"

#include "cli/shown_text.h"

#include "deck_selection.h"
#include "scratch_run.h"

namespace deckrun {

namespace {

int countOf(const std::vector<DeckOutcome>& outcomes, DeckOutcome::Result result) {
  int count = 0;
  for (const DeckOutcome& outcome : outcomes)
    count += outcome.result == result;
  return count;
}

std::string decksText(int count) {
  return std::to_string(count) + (count == 1 ? " deck" : " decks");
}

} // namespace

std::string summaryText(const std::vector<DeckOutcome>& outcomes, int left) {
  using Result = DeckOutcome::Result;
  // Decks left over have no outcome, so they are added to the total: 5 outcomes (3 done, 1 failed,
  // 1 stopped) with 2 left give "7 decks: 3 done, 1 failed, 1 stopped, 2 left to run". Done and
  // failed are shown even at 0, the other counts only when above it.
  std::string text = "deckrun: " + decksText(static_cast<int>(outcomes.size()) + left) + ": " +
                     std::to_string(countOf(outcomes, Result::done)) + " done, " +
                     std::to_string(countOf(outcomes, Result::failed)) + " failed";
  if (const int notStarted = countOf(outcomes, Result::notStarted))
    text += ", " + std::to_string(notStarted) + " not started";
  if (const int stopped = countOf(outcomes, Result::interrupted))
    text += ", " + std::to_string(stopped) + " stopped";
  if (left > 0)
    text += ", " + std::to_string(left) + " left to run";
  return text + "\n" + detailsText(outcomes);
}

std::string detailsText(const std::vector<DeckOutcome>& outcomes) {
  using Result = DeckOutcome::Result;
  std::string text;
  for (const DeckOutcome& outcome : outcomes) {
    // A done deck gets a line only when its scratch directory was kept, and its last lines are not
    // shown.
    if (outcome.result == Result::done) {
      if (!outcome.keptScratch.empty())
        text += stemOf(outcome.deck) + " done; files it made under reserved names" +
                " are left in " + outcome.keptScratch + "\n";
      continue;
    }
    const char* what = outcome.result == Result::notStarted    ? " not started: "
                       : outcome.result == Result::interrupted ? " stopped, not done"
                                                               : " failed: ";
    // The text for a stopped deck is complete in itself, so its reason is left out; the other two
    // end in a colon and need one.
    text +=
        stemOf(outcome.deck) + what + (outcome.result == Result::interrupted ? "" : outcome.reason);
    if (!outcome.keptScratch.empty())
      text += " (scratch directory " + outcome.keptScratch + " kept)";
    text += "\n";
    // What the deck printed is outside text: each line shown escaped, a
    // long one by its start and its end (where a shell names the cause).
    for (const std::string& line : outcome.lastLines)
      text += "    " + cli::shownEnds(line) + "\n";
  }
  return text;
}

// An empty list gives 0, and decks that never started are not in the list, so this status says
// nothing about them.
int exitStatusOf(const std::vector<DeckOutcome>& outcomes) {
  for (const DeckOutcome& outcome : outcomes)
    if (outcome.result != DeckOutcome::Result::done)
      return 1;
  return 0;
}

} // namespace deckrun
