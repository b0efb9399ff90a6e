#pragma once

#include "workdir/atomic_file.h"

#include <optional>
#include <string_view>

namespace deck {

// Chooses deck numbers for one run. Every number from 1 to 1001 is a
// candidate; one is free when no file, directory or link of its deck name
// exists. The complete deck is written under a temporary name and then
// linked to the candidate's name, which fails when the name exists: a
// number that another generator takes between the test and the link is
// skipped, no deck is ever replaced, and a deck never stands under its
// name unfinished. Numbers below the last one found in this run are known
// taken, so each search resumes there; gaps left before the run began are
// filled.
class DeckNumbering {
public:
  // Gives `deckText` the next free deck number and returns it. Throws
  // workdir::FileError when all numbers are taken or the deck cannot be written.
  int claimNext(std::string_view deckText);
  // The working directory, opened once for the run's decks and scripts.
  const workdir::Folder& folder();

private:
  int nextCandidate_ = 1;
  std::optional<workdir::Folder> folder_;
};

// Stops with workdir::FileError when fewer than `decks` of the numbers 1 to 1001
// are free, so that a run that would run out of numbers writes nothing.
void checkFreeDeckNumbers(int decks);

} // namespace deck
