#pragma once

// deckcheck's reports of the engine's findings: lines for people
// ("DECK:LINE: error: ...", then a summary line per deck) and a JSON
// document for machines (a list of reports, each carrying the version of
// its layout in "schema"; the layout is tabled in doc/deckcheck.md).

#include "geometry/deck_check.h"

#include <string>
#include <vector>

namespace deckcheck {

// Raised when a field is added (readers ignore fields they do not know) or
// its meaning changes.
constexpr int kReportSchema = 1;

std::string reportText(const geometry::CheckReport& report);
std::string reportJson(const std::vector<geometry::CheckReport>& reports);

} // namespace deckcheck
