/*
 * Writes and reads the run list, and the master script that chains the same run scripts.
 * parseRunList is strict and throws on a name that is no run script, a deck listed twice or a list
 * without decks. decksOfMasterScript instead passes over each line that does not have the form
 * chainLine writes. Both split their text with forEachLine and trim the lines.
 */
#include "workdir/run_list.h"

#include "cli/text.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace workdir {

namespace {

// Calls `take(line, number)` for every line of `text`.
template <typename Take> void forEachLine(std::string_view text, Take take) {
  long number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Blank lines are counted too, so the numbers in messages match the file.
    take(text.substr(0, end), ++number);
    // A final newline starts no further line: "a\n" leads to one call, not two.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

} // namespace

std::vector<RunListEntry> readRunList(const std::string& path) {
  // No run list yet: the decks were never generated here.
  struct stat status {};
  // Only a missing file gets this message; other trouble is left to readInputFile.
  if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT)
    throw FileError(path, 0, "no run list: generate the decks first");
  return parseRunList(readInputFile(path, kRunListLimit), path);
}

std::vector<RunListEntry> parseRunList(std::string_view text, const std::string& path) {
  std::vector<RunListEntry> entries;
  // Holds the line each deck was first listed on. Line numbers start at 1, so 0 can mean not
  // listed yet.
  std::vector<long> listedOn(kLastDeckNumber + 1, 0);
  forEachLine(text, [&](std::string_view line, long number) {
    const std::string_view name = cli::trimmed(line);
    if (name.empty())
      return;
    const auto deck = deckOfScriptName(name);
    if (!deck)
      throw FileError(path, number,
                      quoted(name) + " is not a run script name such as 0005.sh or 0005.bat");
    long& first = listedOn[static_cast<std::size_t>(*deck)];
    if (first != 0)
      throw FileError(path, number,
                      "deck " + numberText(*deck) + " is listed twice (first on line " +
                          std::to_string(first) + "); a run list names each deck once");
    first = number;
    entries.push_back({*deck, std::string(name), number});
  });
  if (entries.empty())
    throw FileError(path, "the run list names no decks");
  return entries;
}

std::string runListLine(const std::string& script) {
  std::string field = script;
  // Pads the name with blanks, which the reader trims off again. A name must fit in kRunListField,
  // since resize would cut a longer one.
  field.resize(kRunListField, ' ');
  return " " + field + "\n";
}

std::string runListText(const std::vector<std::string>& scripts) {
  std::string text;
  for (const std::string& script : scripts)
    text += runListLine(script);
  return text;
}

std::string chainLine(const std::string& script) {
  // The shell goes on to the next line after "&&" only if this script succeeded, so the first
  // failure ends the chain. kChainEnd follows the last one.
  return "./" + script + " &&\n";
}

std::string masterScriptText(const std::vector<std::string>& scripts) {
  std::string text;
  for (const std::string& script : scripts)
    text += chainLine(script);
  return text + kChainEnd;
}

std::vector<int> decksOfMasterScript(const std::string& path) {
  const std::string text = readInputFile(path, kRunListLimit);
  std::vector<int> decks;
  forEachLine(text, [&](std::string_view line, long) {
    line = cli::trimmed(line);
    constexpr std::string_view kTail = "&&";
    // The length is tested first, as the subtraction below would wrap around on a line shorter
    // than "&&".
    if (line.size() < 2 + kTail.size() || line.substr(0, 2) != "./" ||
        line.substr(line.size() - kTail.size()) != kTail)
      return;
    const std::string_view script = cli::trimmed(line.substr(2, line.size() - 2 - kTail.size()));
    // "./0005.sh &&" leaves "0005.sh", seven characters; a .bat name is passed over here.
    if (script.size() == 7 && script.substr(4) == ".sh")
      if (const auto deck = deckOfScriptName(script))
        decks.push_back(*deck);
  });
  return decks;
}

} // namespace workdir
