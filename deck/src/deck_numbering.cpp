/*
 * Hands out deck numbers by looking at which deck names already exist in the current directory.
 * The count of free numbers is only a snapshot taken beforehand; the claim itself settles a
 * number, by committing the finished deck under a name nobody holds.
 */
#include "deck/deck_numbering.h"

#include "workdir/atomic_file.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"

#include <sys/stat.h>

namespace deck {

namespace {

using workdir::deckName;
using workdir::kLastDeckNumber;
using workdir::numberText;

workdir::FileError allTaken() {
  return workdir::FileError(deckName(kLastDeckNumber), "all deck numbers 0001 to " +
                                                           numberText(kLastDeckNumber) +
                                                           " are taken");
}

} // namespace

void checkFreeDeckNumbers(int decks) {
  int free = 0;
  // Stops once enough are found: for 3 decks with 0001 taken, it looks at 0001 to 0004.
  for (int number = 1; number <= kLastDeckNumber && free < decks; ++number) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link still counts as taken.
    free += ::lstat(deckName(number).c_str(), &info) != 0 ? 1 : 0;
  }
  if (free == 0)
    throw allTaken();
  if (free < decks)
    throw workdir::FileError(deckName(kLastDeckNumber),
                             "only " + std::to_string(free) + " of the deck numbers 0001 to " +
                                 numberText(kLastDeckNumber) + " are free, the path has " +
                                 std::to_string(decks) + " positions");
}

int DeckNumbering::claimNext(std::string_view deckText) {
  if (nextCandidate_ > kLastDeckNumber)
    throw allTaken();
  // Synced with the run's other decks before the run list names them.
  workdir::AtomicFile deck(folder(), deckName(nextCandidate_), workdir::Sync::later);
  deck.write(deckText);
  // The text is written once; a taken name only moves the commit on to the next number.
  for (int candidate = nextCandidate_; candidate <= kLastDeckNumber; ++candidate) {
    if (deck.commitIfAbsent(deckName(candidate))) {
      nextCandidate_ = candidate + 1;
      return candidate;
    }
  }
  // Makes later calls fail at the top, before they create a file.
  nextCandidate_ = kLastDeckNumber + 1;
  throw allTaken();
}

const workdir::Folder& DeckNumbering::folder() {
  if (!folder_)
    folder_.emplace(".");
  return *folder_;
}

} // namespace deck
