/*
 * Takes deck numbers from the workdir readers: one per run list entry, in the order read, or those
 * of a single argument.
 */
#include "dosetable/run_selection.h"

#include "workdir/deck_numbers.h"
#include "workdir/run_list.h"

namespace dosetable {

std::vector<int> decksOfRunList(const std::string& path) {
  std::vector<int> decks;
  for (const workdir::RunListEntry& entry : workdir::readRunList(path))
    decks.push_back(entry.deck);
  return decks;
}

std::vector<int> decksOfArgument(const std::string& text) {
  return workdir::deckNumbersOf({text});
}

} // namespace dosetable
