/*
 * Expands the arguments of a run into deck paths, replacing a directory in place by the decks of
 * its run list. Any other argument passes through unchecked, so a missing deck is noticed when it
 * is read, not here.
 */
#include "run_decks.h"

#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/run_list.h"

#include <filesystem>

namespace deckplot {

std::vector<std::string> decksOfRunList(const std::string& directory) {
  const std::filesystem::path folder(directory);
  std::vector<std::string> decks;
  try {
    for (const workdir::RunListEntry& entry :
         workdir::readRunList((folder / workdir::kRunList).string()))
      decks.push_back((folder / workdir::deckName(entry.deck)).string());
  } catch (const workdir::FileError& error) {
    // Turned into this program's own error type, which main reports with exit status 2.
    throw RunListError(error.what());
  }
  return decks;
}

std::vector<std::string> decksOfRun(const std::vector<std::string>& arguments) {
  std::vector<std::string> decks;
  for (const std::string& argument : arguments) {
    if (std::filesystem::is_directory(argument)) {
      for (std::string& deck : decksOfRunList(argument)) {
        decks.push_back(std::move(deck));
      }
    } else {
      decks.push_back(argument);
    }
  }
  return decks;
}

} // namespace deckplot
