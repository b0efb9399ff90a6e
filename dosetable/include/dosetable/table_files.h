#pragma once

// The dose table as CSV and JSON text (written by workdir/atomic_file.h).

#include "dosetable/dose_table.h"

#include <string>

namespace dosetable {

// One header line and one line per row; the dose-rate column only with a
// source rate.
std::string doseCsv(const DoseTable& table, bool withRate);

// {"decks": [...what became of each deck...], "doses": [...one object per row...]}
std::string doseJson(const DoseTable& table, bool withRate);

// A JSON string with its quotes, escaped.
std::string jsonString(const std::string& text);

} // namespace dosetable
