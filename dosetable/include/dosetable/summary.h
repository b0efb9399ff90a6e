#pragma once

#include "dosetable/dose_table.h"

#include <string>

namespace dosetable {

// The terminal summary of a table: decks read, decks left out and why, the
// organs with the highest dose, and how many values missed a statistical
// check.
std::string summaryText(const DoseTable& table);

} // namespace dosetable
