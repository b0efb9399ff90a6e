#include "run_decks.h"

#include <filesystem>
#include <fstream>

namespace deckplot {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) {
    return "";
  }
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::vector<std::string> decksOfRunList(const std::string& directory) {
  const std::string listName = (std::filesystem::path(directory) / "sequence.dat").string();
  std::ifstream list(listName);
  if (!list) {
    throw RunListError(listName + ": cannot be read");
  }
  std::vector<std::string> decks;
  int lineNumber = 0;
  for (std::string line; std::getline(list, line);) {
    ++lineNumber;
    const std::string script = trimmed(line);
    if (script.empty()) {
      continue;
    }
    // Entries are bare names of run scripts in the directory itself.
    const std::filesystem::path name(script);
    const std::string suffix = name.extension().string();
    if (script.find('/') != std::string::npos || (suffix != ".sh" && suffix != ".bat")) {
      throw RunListError(listName + ":" + std::to_string(lineNumber) + ": \"" + script +
                         "\" is not the name of a run script");
    }
    decks.push_back((std::filesystem::path(directory) / name.stem()).string() + ".i");
  }
  if (decks.empty()) {
    throw RunListError(listName + ": names no run script");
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
