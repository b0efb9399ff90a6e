/*
 * Writes the one-line run script of a deck, reads such a line back, and explains why a program
 * cannot be started. runScriptLine and readRunScriptLine share one form, with the i= and o= words
 * last, so a change to one needs the same change in the other.
 */
#include "deck/runfilegen.h"

#include "deck/parameter_files.h"

#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"

#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace deck {

std::string runScriptLine(const std::string& programLine, const std::string& deckName,
                          const std::string& outputName) {
  // leftAdjust moves leading blanks behind the text, so "  prog" gives "prog" and three blanks
  // before "i=". readRunScriptLine splits at whitespace and is not disturbed by them.
  return leftAdjust(programLine) + " i=" + deckName + " o=" + outputName + "\n";
}

std::string runfilegen(int deckNumber, const std::string& deckName, const std::string& programLine,
                       const RunScriptForm& form) {
  const workdir::Folder here(".");
  return runfilegen(here, deckNumber, deckName, programLine, form);
}

std::string runfilegen(const workdir::Folder& folder, int deckNumber, const std::string& deckName,
                       const std::string& programLine, const RunScriptForm& form,
                       std::string* text) {
  const std::string scriptName = workdir::numberText(deckNumber) + form.suffix;
  const std::string line = runScriptLine(programLine, deckName, workdir::outputName(deckNumber));
  // Synced with the run's other files before the run list names it.
  workdir::writeFileAtomically(folder, scriptName, line, workdir::Sync::later);
  // Set only after the write returns, so an exception leaves the caller's string untouched.
  if (text)
    *text = line;
  return scriptName;
}

std::optional<RunScriptCall> readRunScriptLine(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::vector<std::string> word;
  for (std::string w; words >> w;) {
    word.push_back(w);
  }
  // Program, deck and output make three words at least. Words between the program and the last two
  // are accepted but not returned: "prog -x i=a o=b" gives "prog", "a" and "b".
  if (word.size() < 3) {
    return std::nullopt;
  }
  const std::string& deck = word[word.size() - 2];
  const std::string& output = word.back();
  if (deck.rfind("i=", 0) != 0 || output.rfind("o=", 0) != 0 || deck.size() == 2 ||
      output.size() == 2) {
    return std::nullopt;
  }
  return RunScriptCall{word.front(), deck.substr(2), output.substr(2)};
}

namespace {

// Why the file cannot be started, or "".
std::string fileProblem(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    return "not found";
  }
  // Folders must be caught before the access test, since X_OK on a folder means it may be
  // searched.
  if (S_ISDIR(status.st_mode)) {
    return "is a folder";
  }
  if (::access(file.c_str(), X_OK) != 0) {
    return "is not executable";
  }
  return {};
}

} // namespace

std::string whyNotStartable(const std::string& program, const std::string& searchPath) {
  if (program.empty()) {
    return "no program named";
  }
  if (program.find('/') != std::string::npos) {
    return fileProblem(program);
  }
  std::string nonExecutable;
  std::size_t from = 0;
  while (true) {
    const std::size_t colon = searchPath.find(':', from);
    // At the last entry colon is npos, and substr cuts the oversized length at the end of the
    // string. An empty entry, as in "/bin::/usr/bin", stands for the current folder.
    const std::string folder = searchPath.substr(from, colon - from);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    const std::string problem = fileProblem(candidate);
    if (problem.empty()) {
      return {};
    }
    // Only the first such file is remembered, and the search continues because a later folder may
    // hold one that starts. The comparison relies on the exact wording of fileProblem.
    if (problem == "is not executable" && nonExecutable.empty()) {
      nonExecutable = candidate + " is not executable";
    }
    if (colon == std::string::npos) {
      break;
    }
    from = colon + 1;
  }
  return nonExecutable.empty() ? "not found on PATH" : nonExecutable;
}

std::string whyNotStartable(const std::string& program) {
  if (const char* path = std::getenv("PATH")) {
    return whyNotStartable(program, path);
  }
  // The shell's own default when PATH is unset.
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  std::string fallback(size, '\0');
  if (size > 0) {
    ::confstr(_CS_PATH, fallback.data(), size);
    // confstr counts the terminating null in its size, so the last character is cut off again.
    fallback.resize(size - 1);
  }
  return whyNotStartable(program, fallback);
}

} // namespace deck
