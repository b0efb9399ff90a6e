#include "deck_selection.h"

#include "run_error.h"

#include "cli/shown_text.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace deckrun {

namespace {

bool isRegularFile(const std::string& name) {
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A deck number of one to four digits, 1 to 1001.
std::optional<int> deckNumberOf(const std::string& text) {
  if (text.empty() || text.size() > 4 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int number = std::stoi(text);
  if (number < 1 || number > kLastDeckNumber)
    return std::nullopt;
  return number;
}

// "0005.sh" or "0005.bat" gives 5.
std::optional<int> numberOfScript(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot != 4)
    return std::nullopt;
  const std::string suffix = name.substr(dot);
  if (suffix != ".sh" && suffix != ".bat")
    return std::nullopt;
  return deckNumberOf(name.substr(0, dot));
}

std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return "";
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string numberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

std::vector<int> deckNumbersOf(const std::vector<std::string>& arguments) {
  std::vector<int> numbers;
  const auto add = [&numbers](int number) {
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
      numbers.push_back(number);
  };
  for (const std::string& argument : arguments) {
    const std::size_t dash = argument.find('-');
    const auto first = deckNumberOf(argument.substr(0, dash));
    const auto last = dash == std::string::npos ? first : deckNumberOf(argument.substr(dash + 1));
    if (!first || !last || *last < *first)
      throw RunError(cli::quoted(argument) + " is not a deck number or range of deck numbers (1 to " +
                     std::to_string(kLastDeckNumber) + ", for example 12 or 12-40)");
    for (int number = *first; number <= *last; ++number)
      add(number);
  }
  return numbers;
}

std::optional<Deck> deckOfScriptName(const std::string& name) {
  if (const auto number = numberOfScript(name))
    return Deck{*number, name};
  return std::nullopt;
}

std::vector<Deck> decksOfRunList(const std::string& runList) {
  std::ifstream in(runList);
  if (!in)
    throw UnreadableInput(
        runList, "no run list: generate the decks first, or name decks on the command line");
  std::vector<Deck> decks;
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::string name = trimmed(line);
    if (name.empty())
      continue;
    const auto deck = deckOfScriptName(name);
    if (!deck)
      throw UnreadableInput(runList, "line " + std::to_string(lineNumber) + ": " +
                                         cli::quoted(name) +
                                         " is not a run script name such as 0005.sh");
    decks.push_back(*deck);
  }
  if (in.bad())
    throw UnreadableInput(runList, "cannot be read");
  if (decks.empty())
    throw UnreadableInput(runList, "the run list names no decks");
  return decks;
}

std::vector<Deck> decksOfNumbers(const std::vector<int>& numbers,
                                 const std::vector<Deck>& runList) {
  std::vector<Deck> decks;
  for (int number : numbers) {
    const auto listed = std::find_if(runList.begin(), runList.end(),
                                     [number](const Deck& deck) { return deck.number == number; });
    const std::string shell = numberText(number) + ".sh";
    const std::string parallel = numberText(number) + ".bat";
    if (listed != runList.end())
      decks.push_back(*listed);
    else if (!isRegularFile(shell) && isRegularFile(parallel))
      decks.push_back({number, parallel});
    else
      decks.push_back({number, shell});
  }
  return decks;
}

std::optional<std::string> missingFileOf(const Deck& deck) {
  const std::string deckName = numberText(deck.number) + ".i";
  if (!isRegularFile(deckName))
    return "no deck " + deckName;
  if (!isRegularFile(deck.script))
    return "no run script " + deck.script;
  return std::nullopt;
}

} // namespace deckrun
