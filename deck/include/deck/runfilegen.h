#pragma once

#include "deck/deck_variant.h"

#include "workdir/atomic_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace deck {

// The one line of a run script: the MCNP program, " i=" and the deck,
// " o=" and the output file. Leading blanks of the program line stand
// behind the program, before the separating blank.
std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName);

// What the line of a run script starts: the program (its first word, as the
// shell splits a line without quotes) and the deck and output it names.
struct RunScriptCall {
  std::string program;
  std::string deck;
  std::string output;
};

// The call of a run script's line, "PROGRAM ... i=DECK o=OUTPUT"; nothing
// for a line of another form.
std::optional<RunScriptCall> readRunScriptLine(std::string_view line);

// Why the shell could not start `program` ("" when it can): a name with a
// slash is that file (relative to the current directory), a bare name is
// looked for in the folders of `searchPath` (PATH's form; empty entries the
// current directory) as the shell looks for it.
std::string whyNotStartable(const std::string& program, const std::string& searchPath);

// The same with the process's own PATH (the system's default path when it
// has none).
std::string whyNotStartable(const std::string& program);

// Writes the run script of a deck (number text + form.suffix) starting
// `programLine` (the first line of mcnpath.tmp, or the form's fixed program),
// replacing an earlier one of that name, and returns its name.
std::string runfilegen(int deckNumber, const std::string& deckName, const std::string& programLine,
                       const RunScriptForm& form);
// The same into an open folder; `text`, when given, gets the script's bytes.
std::string runfilegen(const workdir::Folder& folder, int deckNumber, const std::string& deckName,
                       const std::string& programLine, const RunScriptForm& form,
                       std::string* text = nullptr);

} // namespace deck
