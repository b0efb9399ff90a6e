#include "deck/deck_numbering.h"

#include "deck/number_format.h"
#include "deck/output_file.h"
#include "deck/write_error.h"

#include <sys/stat.h>

namespace deck {

std::string deckName(int deckNumber) {
  return numberText(deckNumber) + ".i";
}

void checkFreeDeckNumbers(int decks) {
  int free = 0;
  for (int number = 1; number <= kLastDeckNumber && free < decks; ++number) {
    struct stat info {};
    free += ::lstat(deckName(number).c_str(), &info) != 0 ? 1 : 0;
  }
  if (free < decks) {
    const std::string range = "0001 to " + numberText(kLastDeckNumber);
    throw WriteError(deckName(kLastDeckNumber),
                     free == 0
                         ? "all deck numbers " + range + " are taken"
                         : "only " + std::to_string(free) + " of the deck numbers " + range +
                               " are free, the path has " + std::to_string(decks) + " positions");
  }
}

int DeckNumbering::claimNext(std::string_view deckText) {
  if (nextCandidate_ > kLastDeckNumber) {
    throw WriteError(deckName(kLastDeckNumber),
                     "all deck numbers 0001 to " + numberText(kLastDeckNumber) + " are taken");
  }
  TemporaryFile deck(deckText, deckName(nextCandidate_));
  for (int candidate = nextCandidate_; candidate <= kLastDeckNumber; ++candidate) {
    if (deck.linkAs(deckName(candidate))) {
      nextCandidate_ = candidate + 1;
      return candidate;
    }
  }
  nextCandidate_ = kLastDeckNumber + 1;
  throw WriteError(deckName(kLastDeckNumber),
                   "all deck numbers 0001 to " + numberText(kLastDeckNumber) + " are taken");
}

} // namespace deck
