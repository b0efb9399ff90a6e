/*
 * Finds the program word in the lines of run scripts, either to test whether it can be started or
 * to put another program in its place. Both public functions split the text with linesOf and rely
 * on programWord to pass over lines that are no program call, so they agree on which lines count.
 * The test yields one message for the whole set of decks; the replacement works on text alone and
 * touches no file.
 */
#include "run_program.h"

#include "deck/runfilegen.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <algorithm>
#include <sstream>

namespace deckrun {

namespace {

// The script's lines.
std::vector<std::string> linesOf(const std::string& text) {
  // A final newline adds no empty line, so text with and without one gives the same lines.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// A word sh takes as it is, or the word in single quotes.
std::string shellWord(const std::string& word) {
  // An empty word is not plain: it has to become '' or sh would see no word at all.
  const bool plain =
      !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_./+-:=@%,") == std::string::npos;
  if (plain)
    return word;
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: a'b becomes 'a'\''b'.
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Where the program of a run script's line stands: its first word after any
// NAME=VALUE assignments, which sh takes as the command's environment.
struct ProgramWord {
  // Byte offsets into the line, `end` being one past the last character.
  std::size_t start = 0, end = 0;
};

bool isAssignment(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string::npos || equals == 0)
    return false;
  // The name must follow sh's rule for variables: A2=x is an assignment, while 2A=x and ./a=b are
  // ordinary words.
  for (std::size_t i = 0; i < equals; ++i) {
    const char c = word[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9'))
      return false;
  }
  return true;
}

std::optional<ProgramWord> programWord(const std::string& line) {
  if (!deck::readRunScriptLine(line))
    return std::nullopt;
  std::size_t start = line.find_first_not_of(" \t");
  while (start != std::string::npos) {
    // At the last word no blank is found and npos is cut to the line's length. In "A=1 prog i=x
    // o=y" the first word, 0 to 3, is an assignment, so the result is 4 to 8.
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    if (!isAssignment(line.substr(start, end - start)))
      return ProgramWord{start, end};
    start = line.find_first_not_of(" \t", end);
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> unstartableProgram(const std::vector<Deck>& decks,
                                              const std::string& workDir) {
  std::string program, why, first;
  int scripts = 0;
  for (const Deck& deck : decks) {
    std::string text;
    try {
      text = workdir::readInputFile(workDir + "/" + deck.script, workdir::kDeckLimit);
    } catch (const workdir::FileError&) {
      continue; // a script that cannot be read fails its own deck
    }
    for (const std::string& line : linesOf(text)) {
      const auto word = programWord(line);
      if (!word)
        continue;
      const std::string called = line.substr(word->start, word->end - word->start);
      const std::string problem = deck::whyNotStartable(called);
      if (problem.empty())
        continue;
      // The first program found unstartable is the one reported; later scripts only add to its
      // count when they name the same one.
      if (program.empty()) {
        program = called;
        why = problem;
        first = deck.script;
      }
      // Parts numbered above 1 are left out, so the parts of a split deck do not each add to the
      // count.
      if (called == program && deck.part <= 1)
        ++scripts;
      // One bad line settles a script, so it is counted at most once.
      break;
    }
  }
  if (program.empty())
    return std::nullopt;
  // With a count of 3 this reads as the first script "and 2 more".
  const std::string which =
      scripts > 1 ? first + " and " + std::to_string(scripts - 1) + " more" : first;
  return "mcnpath.tmp: " + workdir::quoted(program) + ", the program the run scripts start (" +
         which + "), cannot be started: " + why +
         "; nothing is run. Install it there, or put the right path in mcnpath.tmp and make "
         "the decks again; or run these decks with deckrun --mcnp PROGRAM";
}

std::string scriptWithProgram(const std::string& script, const std::string& program) {
  // Each line is written back with a newline, so a script whose last line had none gains one.
  std::string text;
  for (const std::string& line : linesOf(script)) {
    if (const auto word = programWord(line)) {
      // What stands before and after the program stays.
      text += line.substr(0, word->start) + shellWord(program) + line.substr(word->end) + "\n";
    } else {
      text += line + "\n";
    }
  }
  return text;
}

} // namespace deckrun
