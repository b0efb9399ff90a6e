/*
 * Writes the line that tells how a deck ended and recognises such a line again. Both directions
 * use kEndWords, so the wording cannot drift apart between them.
 */
#include "workdir/deck_end_line.h"

#include "workdir/deck_numbers.h"

#include <cstdio>

namespace workdir {

namespace {

// What follows the stem, for each end.
struct EndWords {
  DeckEnd end;
  const char* words;
};
constexpr EndWords kEndWords[] = {
    {DeckEnd::done, " done ("},
    {DeckEnd::failed, " failed: "},
    {DeckEnd::stopped, " stopped ("},
};

} // namespace

std::string deckEndLine(const std::string& stem, DeckEnd end, const std::string& reason,
                        double seconds) {
  char time[48];
  std::snprintf(time, sizeof time, "%.1f s)", seconds);
  std::string line = stem;
  for (const EndWords& words : kEndWords)
    if (words.end == end)
      line += words.words;
  // The words for a failure open no bracket, so it is added after the reason: "0012 failed: exit
  // status 127 (2.0 s)".
  if (end == DeckEnd::failed)
    line += reason + " (";
  return line + time;
}

std::optional<int> deckOfEndLine(std::string_view line) {
  const std::optional<int> deck = deckNumberOf(line.substr(0, 4));
  // deckNumberOf also takes fewer than four digits, so the length is checked before substr(4).
  if (!deck || line.size() < 4)
    return std::nullopt;
  const std::string_view rest = line.substr(4);
  for (const EndWords& words : kEndWords)
    if (rest.substr(0, std::char_traits<char>::length(words.words)) == words.words)
      return deck;
  return std::nullopt;
}

} // namespace workdir
