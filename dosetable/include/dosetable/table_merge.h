#pragma once

// A table file kept across runs for some decks: the new rows of the decks
// asked replace their old rows, the rows of the other decks stay.

#include <string>
#include <vector>

namespace dosetable {

// Whether a text is a table of this program: its first column is "deck".
bool isDeckTable(const std::string& text);

// `newText` (a header and rows whose first column is the deck number) with
// the rows of `oldText` whose deck is not in `replaced` added, every row in
// deck order (a deck's rows in their order). Old rows are mapped onto the new
// header by column name; a column the old table lacks stays empty. Throws
// FileError when the old text is no table with a first column "deck".
std::string mergedTable(const std::string& oldText, const std::string& oldFile,
                        const std::string& newText, const std::vector<int>& replaced);

} // namespace dosetable
