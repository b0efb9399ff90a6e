#pragma once

// The study report: one PDF with the run's parameters, the source path over
// the phantom, the organ doses per position, the effective doses, the dose
// along the path, the statistical-check verdicts and every note.

#include "dosetable/dose_table.h"
#include "dosetable/effective_dose.h"
#include "dosetable/path_dose.h"

#include <optional>
#include <string>
#include <vector>

namespace dosetable {

struct StudyReportInput {
  const DoseTable& table;
  const std::vector<EffectiveDose>& effective;
  const PathDose* path = nullptr;           // none without a stay time
  std::optional<double> particlesPerSecond; // --source-rate or activity x yield
  std::vector<std::string> figures;         // PNG pictures to embed
  std::string workingDirectory = ".";       // where the decks, outputs and runs.tsv are
};

// Writes the report to `file` (under a temporary name, renamed when
// complete). Throws FileError when it cannot be written.
void writeStudyReport(const std::string& file, const StudyReportInput& input);

} // namespace dosetable
