/*
 * Writes a one-line run script that starts the program with its deck and output file, and returns
 * the script's name for the caller's records.
 */
#include "deck/runfilegen.h"

#include "deck/parameter_files.h"

#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"

namespace deck {

std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName) {
  return leftAdjust(programLine) + " i=" + deckName + " o=" + outputName + "\n";
}

std::string runfilegen(int deckNumber, const std::string& deckName, const std::string& programLine,
                       const RunScriptForm& form) {
  // Script and output names both derive from the number, which must therefore belong to this deck
  // only.
  const std::string scriptName = workdir::numberText(deckNumber) + form.suffix;
  // Synced with the run's other files before the run list names it.
  workdir::writeFileAtomically(
      scriptName, runScriptLine(programLine, deckName, workdir::outputName(deckNumber)),
      workdir::Sync::later);
  return scriptName;
}

} // namespace deck
