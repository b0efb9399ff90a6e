#include "deck/deck_numbering.h"

#include "deck/number_format.h"
#include "deck/output_file.h"
#include "deck/write_error.h"

namespace deck {

std::string deckName(int deckNumber) {
  return numberText(deckNumber) + ".i";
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
