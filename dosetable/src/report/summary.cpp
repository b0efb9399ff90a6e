/*
 * Writes the closing text report: how many decks were read, which were left out, the highest doses
 * and the outcome of the statistical checks, plus the effective dose and path totals. summaryText
 * works on the dose table and ends with the line from checkCountsText, which gets its numbers from
 * checkCounts. studySummaryText works separately, on effective doses and an optional path.
 */
#include "dosetable/summary.h"

#include "workdir/csv_table.h"
#include "workdir/deck_numbers.h"

#include <algorithm>
#include <cstdio>

namespace dosetable {

namespace {
constexpr std::size_t kHighestShown = 3;
}

CheckCounts checkCounts(const DoseTable& table) {
  CheckCounts counts;
  for (const DoseRow& row : table.rows) {
    // A row holds up to two values, flux and deposition, so the count of values can exceed the
    // number of rows.
    counts.values += (row.flux ? 1 : 0) + (row.deposition ? 1 : 0);
    counts.failed += row.failedValues;
    counts.largeError += row.largeErrorValues;
    counts.notComputed += row.uncomputedValues;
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
  // Checks that no value missed are not listed. One value can miss several checks, so these
  // numbers may add up to more than the failed values.
  for (std::size_t c = 0; c < 10; ++c)
    if (counts.missed[c] > 0)
      text += ", " + std::to_string(counts.missed[c]) + " " + mcnp::kStatisticalCheckNames[c];
  text += ")";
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
      text += "  left out " + workdir::numberText(deck.deck) +
              (deck.notRun ? " (not run)" : " (its problem is named above)") + "\n";

  // Each organ's highest dose over the path, highest first.
  std::vector<const DoseRow*> highest;
  for (const DoseRow& row : table.rows) {
    // Rows without a dose are skipped, which lets the comparison and the sort below dereference it
    // unchecked.
    if (!row.dose)
      continue;
    // One entry per organ, replaced only by a strictly higher dose: of equal doses the earlier row
    // stays.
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

  // Printed for an empty table too, as 0 of 0 values.
  text += checkCountsText(table) + "\n";
  return text;
}

std::string studySummaryText(const std::vector<EffectiveDose>& doses, const PathDose* path) {
  std::string text;
  const EffectiveDose* highest = nullptr;
  // Decks without an effective dose are passed over, and the first one that has it is taken
  // without a comparison. If none has it, the line is left out.
  for (const EffectiveDose& dose : doses)
    if (dose.effective && (!highest || *dose.effective > *highest->effective))
      highest = &dose;
  if (highest) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s (covers %.2f of the weights): highest %.4e Sv per source particle, deck "
                  "%s\n",
                  workdir::kEffectiveDoseName, highest->coveredWeight, *highest->effective,
                  workdir::numberText(highest->deck).c_str());
    text += line;
  }
  // A null path skips this part. Of the path's series only those of the effective dose are
  // reported.
  if (path)
    for (const PathSeries& s : path->series) {
      if (s.kind != workdir::kEffectiveDoseName)
        continue;
      double seconds = 0;
      int coarse = 0;
      // This is the whole time on the path, including positions without a value, whose dose is
      // missing from s.total.
      for (const PathPosition& p : path->positions)
        seconds += p.seconds;
      // A jump between two neighbours flags both of them, so a single jump counts as 2 positions
      // here.
      for (bool flag : s.tooCoarse)
        coarse += flag ? 1 : 0;
      char line[200];
      std::snprintf(line, sizeof line,
                    "along the path (%g s): %s %.4e +- %.2e Sv; %d positions flagged \"%s\"\n",
                    seconds, workdir::kEffectiveDoseName, s.total, s.totalSigma, coarse,
                    kTooCoarse);
      text += line;
    }
  return text;
}

} // namespace dosetable
