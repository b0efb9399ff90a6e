#include "dosetable/summary.h"
#include "workdir/deck_numbers.h"

#include <algorithm>
#include <cstdio>

namespace dosetable {

namespace {
constexpr std::size_t kHighestShown = 3;
}

std::string summaryText(const DoseTable& table) {
  int read = 0;
  for (const DeckReport& deck : table.decks)
    read += deck.included ? 1 : 0;
  std::string text =
      "decks read: " + std::to_string(read) + " of " + std::to_string(table.decks.size()) + "\n";
  for (const DeckReport& deck : table.decks)
    if (!deck.included)
      text += "  left out " + workdir::numberText(deck.deck) + (deck.notRun ? " (not run)" : "") +
              ": " + deck.problem + "\n";

  // Each organ's highest dose over the path, highest first.
  std::vector<const DoseRow*> highest;
  for (const DoseRow& row : table.rows) {
    if (!row.dose)
      continue;
    auto same = std::find_if(highest.begin(), highest.end(),
                             [&](const DoseRow* r) { return r->organ == row.organ; });
    if (same == highest.end())
      highest.push_back(&row);
    else if (*row.dose > *(*same)->dose)
      *same = &row;
  }
  std::sort(highest.begin(), highest.end(),
            [](const DoseRow* a, const DoseRow* b) { return *a->dose > *b->dose; });
  if (!highest.empty())
    text += "highest doses (Gy per source particle):\n";
  for (std::size_t i = 0; i < highest.size() && i < kHighestShown; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-24s %.4e  deck %s at (%g, %g, %g)\n",
                  highest[i]->organ.c_str(), *highest[i]->dose,
                  workdir::numberText(highest[i]->deck).c_str(), highest[i]->x, highest[i]->y,
                  highest[i]->z);
    text += line;
  }

  int values = 0, failed = 0, uncertain = 0;
  for (const DoseRow& row : table.rows) {
    values += (row.flux ? 1 : 0) + (row.deposition ? 1 : 0);
    failed += row.failedValues;
    uncertain += (row.fluxError && *row.fluxError > kLargestTrustedError ? 1 : 0) +
                 (row.depositionError && *row.depositionError > kLargestTrustedError ? 1 : 0);
  }
  text += "statistical checks: " + std::to_string(failed) + " of " + std::to_string(values) +
          " values from tallies that missed a check; " + std::to_string(uncertain) +
          " with a relative error above 0.10\n";
  return text;
}

} // namespace dosetable
