/*
 * Turns a finished dose table into a short plain-text report: which decks were read, the highest
 * organ doses and how the tally values fared in the statistical checks. summaryText builds the
 * report and closes it with checkCountsText, which takes its sums from checkCounts. The table is
 * only read, and no state is kept between calls.
 */
#include "dosetable/summary.h"

#include <algorithm>
#include <cstdio>

namespace dosetable {

namespace {
constexpr std::size_t kHighestShown = 3;
}

CheckCounts checkCounts(const DoseTable& table) {
  CheckCounts counts;
  for (const DoseRow& row : table.rows) {
    // A row adds one for a flux and one for a deposition that is present, so a row with both
    // counts as two values and a row with neither as none.
    counts.values += (row.flux ? 1 : 0) + (row.deposition ? 1 : 0);
    counts.failed += row.failedValues;
    counts.largeError += row.largeErrorValues;
    counts.notComputed += row.uncomputedValues;
    // Slot c must mean the same check here as in mcnp::kStatisticalCheckNames, because
    // checkCountsText pairs the two by index.
    for (std::size_t c = 0; c < 10; ++c)
      counts.missed[c] += row.missedChecks[c];
  }
  return counts;
}

std::string checkCountsText(const DoseTable& table) {
  const CheckCounts counts = checkCounts(table);
  std::string text = "statistical checks: " + std::to_string(counts.failed) + " of " +
                     std::to_string(counts.values) + " values failed a check (" +
                     std::to_string(counts.largeError) + " with a relative error above 0.10";
  for (std::size_t c = 0; c < 10; ++c)
    if (counts.missed[c] > 0)
      text += ", " + std::to_string(counts.missed[c]) + " " + mcnp::kStatisticalCheckNames[c];
  text += ")";
  // With 6 values of which 6 were not computed the text reads "for 6 (all) values"; with 2 of 6 it
  // reads "for 2 values".
  if (counts.notComputed > 0)
    text += "; the ten checks were not computed for " + std::to_string(counts.notComputed) +
            (counts.notComputed == counts.values ? " (all)" : "") + " values";
  return text;
}

std::string summaryText(const DoseTable& table) {
  int read = 0;
  for (const DeckReport& deck : table.decks)
    read += deck.included ? 1 : 0;
  std::string text =
      "decks read: " + std::to_string(read) + " of " + std::to_string(table.decks.size()) + "\n";
  if (read > 0)
    text += "numbers from: " + tableProvenance(table) + "\n";
  for (const DeckReport& deck : table.decks)
    if (!deck.included)
      text += "  left out " + numberText(deck.deck) +
              (deck.notRun ? " (not run)" : " (its problem is named above)") + "\n";

  // Each organ's highest dose over the path, highest first.
  std::vector<const DoseRow*> highest;
  // Keeps one pointer per organ, to its row with the highest dose. Doses of 1e-15, 3e-15 and 3e-15
  // for one organ leave the second row, as an equal dose does not replace an earlier one. The
  // pointers refer into table.rows, which stays unchanged here.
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
  // Every pointer in the list has a dose, since rows without one were passed over, so both
  // dereferences hold.
  std::sort(highest.begin(), highest.end(),
            [](const DoseRow* a, const DoseRow* b) { return *a->dose > *b->dose; });
  if (!highest.empty())
    text += "highest doses (Gy per source particle):\n";
  for (std::size_t i = 0; i < highest.size() && i < kHighestShown; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "  %-24s %.4e  deck %s at (%g, %g, %g)\n",
                  highest[i]->organ.c_str(), *highest[i]->dose,
                  numberText(highest[i]->deck).c_str(), highest[i]->x, highest[i]->y,
                  highest[i]->z);
    text += line;
  }

  text += checkCountsText(table) + "\n";
  return text;
}

} // namespace dosetable
