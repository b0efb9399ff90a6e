/*
 * Turns a script name into a list line, padded or cut to kTextLineLength, or a shell chain link.
 */
#include "deck/run_list.h"

#include "deck/parameter_files.h"

namespace deck {

std::string runListLine(const std::string& scriptName) {
  std::string field = scriptName;
  field.resize(kTextLineLength, ' ');
  return " " + field + "\n";
}

std::string chainLine(const std::string& scriptName) {
  return "./" + scriptName + " &&\n";
}

} // namespace deck
