/*
 * Merges a newly made deck table into an older one. The new table decides the columns, and old
 * rows are refitted to them by column name. Old rows of the replaced decks drop out, the new rows
 * are added, and all are sorted by deck number. An old table that does not fit raises FileError
 * before any text is returned.
 */
#include "dosetable/table_merge.h"

#include "cli/text.h"
#include "mcnp/text_fields.h"
#include "workdir/csv_table.h"
#include "workdir/file_error.h"

#include <algorithm>

namespace dosetable {

namespace {

struct Row {
  long long deck;
  std::string text; // the whole line with its line feed
};

// Blanks around the number are allowed; anything else that is no integer gives no value.
std::optional<long long> deckNumber(const std::string& field) {
  return mcnp::parseInteger(cli::trimmed(field));
}

} // namespace

// The fifth character must end the name, so a heading such as decks does not match. Text shorter
// than five characters compares unequal.
bool isDeckTable(const std::string& text) {
  return text.compare(0, 5, "deck,") == 0 || text.compare(0, 5, "deck\n") == 0;
}

std::string mergedTable(const std::string& oldText, const std::string& oldFile,
                        const std::string& newText, const std::vector<int>& replaced) {
  const auto oldRecords = workdir::csvRecords(oldText, oldFile);
  const auto newRecords = workdir::csvRecords(newText, "the new table");
  // With nothing to merge on one side, the new text is returned unchanged and does not pass
  // through csvLine.
  if (newRecords.empty())
    return newText;
  if (oldRecords.empty())
    return newText;
  const std::vector<std::string>& header = newRecords.front();
  const std::vector<std::string>& oldHeader = oldRecords.front();
  if (oldHeader.empty() || oldHeader.front() != "deck")
    throw workdir::FileError(oldFile, 1, "not a table of this program (no first column \"deck\")");
  // For old columns deck,a,b and new columns deck,b,c this holds 0, 2, -1: b is found by name, c
  // is left blank in old rows, and a is lost.
  std::vector<int> columnOf; // old column of each new column, -1: none
  for (const std::string& name : header) {
    const auto found = std::find(oldHeader.begin(), oldHeader.end(), name);
    columnOf.push_back(found == oldHeader.end() ? -1 : static_cast<int>(found - oldHeader.begin()));
  }
  std::vector<Row> rows;
  for (std::size_t r = 1; r < oldRecords.size(); ++r) {
    const std::vector<std::string>& record = oldRecords[r];
    const auto deck = deckNumber(record.front());
    // Record 0 is the header, so r + 1 counts rows from one with the header as row 1.
    if (!deck)
      throw workdir::FileError(oldFile, 0,
                               "row " + std::to_string(r + 1) + ": '" + record.front() +
                                   "' is no deck number");
    // The deck is dropped even if the new table has no row for it.
    if (std::find(replaced.begin(), replaced.end(), *deck) != replaced.end())
      continue;
    std::vector<std::string> fields;
    for (int column : columnOf)
      fields.push_back(column >= 0 && static_cast<std::size_t>(column) < record.size()
                           ? record[static_cast<std::size_t>(column)]
                           : "");
    rows.push_back(Row{*deck, workdir::csvLine(fields)});
  }
  for (std::size_t r = 1; r < newRecords.size(); ++r)
    rows.push_back(
        Row{deckNumber(newRecords[r].front()).value_or(0), workdir::csvLine(newRecords[r])});
  // Stability matters: rows of one deck keep their order, and old rows come before new ones.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.deck < b.deck; });
  std::string text = workdir::csvLine(header);
  for (const Row& row : rows)
    text += row.text;
  return text;
}

} // namespace dosetable
