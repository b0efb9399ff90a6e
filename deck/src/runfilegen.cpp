#include "deck/runfilegen.h"

#include "deck/number_format.h"
#include "deck/output_file.h"
#include "deck/parameter_files.h"

namespace deck {

std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName) {
  return leftAdjust(programLine) + " i=" + deckName + " o=" + outputName + "\n";
}

std::string runfilegen(int deckNumber, const std::string& deckName, const std::string& programLine,
                       const RunScriptForm& form) {
  const std::string number = numberText(deckNumber);
  const std::string scriptName = number + form.suffix;
  replaceFile(scriptName, runScriptLine(programLine, deckName, number + ".o"));
  return scriptName;
}

} // namespace deck
