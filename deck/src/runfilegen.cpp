#include "deck/runfilegen.h"

#include "deck/number_format.h"
#include "deck/output_file.h"
#include "deck/parameter_files.h"

namespace deck {

std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName) {
  return leftAdjust(programLine) + " i=" + deckName + " o=" + outputName + "\n";
}

std::string runfilegen(int deckNumber, const std::string& deckName, const RunScriptForm& form,
                       ParameterFiles& files) {
  const std::string program =
      form.fixedProgram.empty() ? files.textLine("mcnpath.tmp") : form.fixedProgram;
  const std::string number = numberText(deckNumber);
  const std::string scriptName = number + form.suffix;
  OutputFile script(scriptName, OutputFile::Mode::replace);
  script.write(runScriptLine(program, deckName, number + ".o"));
  script.close();
  return scriptName;
}

} // namespace deck
