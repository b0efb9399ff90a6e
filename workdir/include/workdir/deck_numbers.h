#pragma once

// Deck numbers and the names made from them. A deck number is 1 to 1001;
// its number text is four digits with leading zeros, and every file of the
// deck is named after it: the deck 0005.i, its run script 0005.sh (0005.bat
// for the parallel generator's decks), its MCNP output 0005.o and its MCTAL
// file 0005.mctal (MCNP's "mctal", brought back beside the output). A deck
// run in parts has the files of part 2 under the stem 0005.2: 0005.2.o,
// 0005.2.mctal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workdir {

inline constexpr int kFirstDeckNumber = 1;
inline constexpr int kLastDeckNumber = 1001;

// 5 gives "0005".
std::string numberText(int deck);
std::string deckName(int deck);                 // "0005.i"
std::string scriptName(int deck);               // "0005.sh"
std::string batchScriptName(int deck);          // "0005.bat"
std::string outputName(int deck, int part = 0); // "0005.o"; part 2: "0005.2.o"
std::string mctalName(int deck, int part = 0);  // "0005.mctal"; part 2: "0005.2.mctal"

// The stem of a deck's files: "0005"; part 2 of a deck run in parts
// "0005.2" (part 0: the whole deck).
std::string stemName(int deck, int part = 0);

// The names a deck's MCTAL file may have, the first that exists taken: the
// runner's 0005.mctal, then 0005.m of a run by hand with "name=0005.".
std::vector<std::string> mctalNames(int deck);

// The deck a deck name stands for: "0005.i", four digits exactly; nothing
// for any other name.
std::optional<int> deckOfDeckName(std::string_view name);

// A deck number of one to four digits ("5", "0005"), or nothing.
std::optional<int> deckNumberOf(std::string_view text);

// The deck a run script name stands for: "0005.sh" or "0005.bat", four
// digits exactly; nothing for any other name.
std::optional<int> deckOfScriptName(std::string_view name);

// Deck numbers from arguments such as "12", "0012" or "12-40", in the order
// given, each once. Throws std::invalid_argument naming the argument that is
// neither a deck number nor a range of them.
std::vector<int> deckNumbersOf(const std::vector<std::string>& arguments);

} // namespace workdir
