/*
 * Names the producers behind a set of decks in one line of text. provenanceOf groups the decks by
 * producer, and deckRanges shortens each group's list when more than one producer turns up.
 */
#include "dosetable/provenance.h"

#include "workdir/deck_numbers.h"

#include <algorithm>

namespace dosetable {

namespace {

// "0001-0003 0007": runs of consecutive decks as ranges.
std::string deckRanges(const std::vector<int>& decks) {
  std::string text;
  for (std::size_t i = 0; i < decks.size();) {
    std::size_t end = i;
    // Only neighbours in the list are joined and nothing is sorted, so decks 3, 1, 2 give "0003
    // 0001-0002".
    while (end + 1 < decks.size() && decks[end + 1] == decks[end] + 1)
      ++end;
    text += (text.empty() ? "" : " ") + workdir::numberText(decks[i]);
    if (end > i)
      text += "-" + workdir::numberText(decks[end]);
    i = end + 1;
  }
  return text;
}

} // namespace

std::string provenanceOf(const std::vector<std::pair<int, std::string>>& deckProducers) {
  // Each producer with its decks, in order of first appearance.
  std::vector<std::pair<std::string, std::vector<int>>> groups;
  for (const auto& [deck, producer] : deckProducers) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == producer; });
    if (group == groups.end())
      groups.push_back({producer, {deck}});
    else
      group->second.push_back(deck);
  }
  if (groups.empty())
    return "no deck read";
  // A single producer is named without its decks; the lists matter only when sources are mixed.
  if (groups.size() == 1)
    return groups.front().first;
  std::string text = "mixed sources:";
  for (std::size_t i = 0; i < groups.size(); ++i)
    text += std::string(i ? ";" : "") + " " + groups[i].first + " (decks " +
            deckRanges(groups[i].second) + ")";
  return text;
}

} // namespace dosetable
