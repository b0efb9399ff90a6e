/*
 * Turns command line arguments, script names and the run list into Deck values, and tells which
 * file a deck lacks. Parsing and naming are left to workdir, whose exceptions for bad arguments
 * and an unreadable list become deckrun's own error types. Relative names are looked up in the
 * current directory.
 */
#include "deck_selection.h"

#include "run_error.h"

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>

namespace deckrun {

namespace {

// Follows links, so a link to a regular file counts; a failing stat reads as no file.
bool isRegularFile(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::vector<int> deckNumbersOf(const std::vector<std::string>& arguments) {
  try {
    return workdir::deckNumbersOf(arguments);
  } catch (const std::invalid_argument& problem) {
    throw RunError(problem.what());
  }
}

std::optional<Deck> deckOfScriptName(const std::string& name) {
  if (const auto number = workdir::deckOfScriptName(name))
    return Deck{*number, name};
  return std::nullopt;
}

std::vector<Deck> decksOfRunList(const std::string& runList) {
  struct stat info;
  // lstat sees a dangling link as present, so that case goes on to readRunList instead of getting
  // this hint.
  if (lstat(runList.c_str(), &info) != 0 && errno == ENOENT)
    throw UnreadableInput(
        runList, "no run list: generate the decks first, or name decks on the command line");
  std::vector<Deck> decks;
  try {
    for (const workdir::RunListEntry& entry : workdir::readRunList(runList))
      decks.push_back({entry.deck, entry.script});
  } catch (const workdir::FileError& error) {
    throw UnreadableInput(error.what());
  }
  return decks;
}

std::vector<Deck> decksOfNumbers(const std::vector<int>& numbers,
                                 const std::vector<Deck>& runList) {
  std::vector<Deck> decks;
  for (int number : numbers) {
    const auto listed = std::find_if(runList.begin(), runList.end(),
                                     [number](const Deck& deck) { return deck.number == number; });
    const std::string shell = workdir::scriptName(number);
    const std::string parallel = workdir::batchScriptName(number);
    // A listed deck keeps its script without a look at the disk. Unlisted, deck 5 gets 0005.bat
    // only if 0005.sh is not a regular file.
    if (listed != runList.end())
      decks.push_back(*listed);
    else if (!isRegularFile(shell) && isRegularFile(parallel))
      decks.push_back({number, parallel});
    else
      decks.push_back({number, shell});
  }
  return decks;
}

// When both files are missing, only the deck is named.
std::optional<std::string> missingFileOf(const Deck& deck) {
  const std::string deckName = workdir::deckName(deck.number);
  if (!isRegularFile(deckName))
    return "no deck " + deckName;
  if (!isRegularFile(deck.script))
    return "no run script " + deck.script;
  return std::nullopt;
}

} // namespace deckrun
