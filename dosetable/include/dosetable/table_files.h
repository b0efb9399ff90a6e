#pragma once

// The table files as CSV and JSON text: the dose table, the tissue doses
// and the dose along the path (written by workdir/atomic_file.h).

#include "dosetable/dose_table.h"
#include "dosetable/effective_dose.h"
#include "dosetable/path_dose.h"

#include <optional>
#include <string>

namespace dosetable {

// One header line and one line per row; the dose-rate column only with a
// source rate.
std::string doseCsv(const DoseTable& table, bool withRate);

// {"decks": [...what became of each deck...], "doses": [...one object per row...]}
std::string doseJson(const DoseTable& table, bool withRate);

// A number of a table file, written by the printf format ("%.5e"); empty
// when there is none.
std::string tableNumber(std::optional<double> value, const char* format);

// A JSON string with its quotes, escaped.
std::string jsonString(const std::string& text);

// tissue_doses.csv: per deck every tissue, the remainder and the effective
// dose, with their 1 sigma and notes.
std::string tissueDoseCsv(const std::vector<EffectiveDose>& doses);

// path_dose.csv: one row per position and quantity, then one total row per
// quantity (deck "total", its producer the whole path's).
std::string pathDoseCsv(const PathDose& path);

// The same as a JSON object.
std::string pathDoseJson(const PathDose& path);

} // namespace dosetable
