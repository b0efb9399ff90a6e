#include "dosetable/provenance.h"

#include "workdir/deck_numbers.h"

#include <algorithm>

namespace dosetable {

std::string provenanceOf(const std::vector<std::pair<int, std::string>>& deckProducers) {
  // Each producer with its decks, in order of first appearance.
  std::vector<std::pair<std::string, std::string>> groups;
  for (const auto& [deck, producer] : deckProducers) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == producer; });
    if (group == groups.end())
      groups.emplace_back(producer, workdir::numberText(deck));
    else
      group->second += " " + workdir::numberText(deck);
  }
  if (groups.empty())
    return "no deck read";
  if (groups.size() == 1)
    return groups.front().first;
  std::string text = "mixed sources:";
  for (std::size_t i = 0; i < groups.size(); ++i)
    text += std::string(i ? ";" : "") + " " + groups[i].first + " (decks " + groups[i].second + ")";
  return text;
}

} // namespace dosetable
