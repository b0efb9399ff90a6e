#pragma once

#include "deck/output_file.h"

#include <string>

namespace deck {

constexpr int kLastDeckNumber = 1001;

// A deck number with its newly created, empty deck file.
struct NewDeck {
  int number;
  std::string name; // number text + ".i"
  OutputFile file;
};

// Chooses deck numbers for one run. Every number from 1 to 1001 is a
// candidate; one is free when no file or directory of its deck name exists.
// The deck file is created exclusively, so a number that another generator
// takes between the test and the creation is skipped, and no deck is ever
// replaced. Numbers below the last one found in this run are known taken,
// so each search resumes there; gaps left before the run began are filled.
class DeckNumbering {
public:
  // Throws InputError when all numbers are taken.
  NewDeck claimNext();

private:
  int nextCandidate_ = 1;
};

} // namespace deck
