#pragma once

// The dose tables of the working directory, comma-separated text with a
// header line: dosetable writes them, the control window shows them. A
// field holding a comma, a quote or a line break is quoted, a quote inside
// doubled ("say ""no"""); a reader takes line feeds with or without a
// carriage return before them.

#include <string>
#include <vector>

namespace workdir {

inline constexpr const char* kDoseTable = "doses.csv";
inline constexpr const char* kTissueDoseTable = "tissue_doses.csv";
inline constexpr const char* kPathDoseTable = "path_dose.csv";

// The name of the effective dose's rows in the tissue and path tables, and
// the text reported with every effective dose.
inline constexpr const char* kEffectiveDoseName = "effective dose, male phantom";

// One field, quoted when it needs to be.
std::string csvField(const std::string& text);

// The fields as one line, with its line feed.
std::string csvLine(const std::vector<std::string>& fields);

// The records of a CSV text, the header first, quoted fields unquoted.
// Throws FileError naming the file and the line of a quote that is never
// closed.
std::vector<std::vector<std::string>> csvRecords(const std::string& text, const std::string& file);

} // namespace workdir
