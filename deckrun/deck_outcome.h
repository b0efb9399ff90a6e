#pragma once

#include <string>
#include <vector>

namespace deckrun {

// One deck of a run: its number and the run script that runs it
// ("0005.sh", or "0005.bat" for the parallel generator's decks).
struct Deck {
  int number = 0;
  std::string script;
};

// How the run of one deck ended.
struct DeckOutcome {
  enum class Result { done, failed, notStarted, interrupted };
  Deck deck;
  Result result = Result::failed;
  std::string reason;                 // "exit status 1", "TIMEOUT", ... (empty when done)
  std::string keptScratch;            // scratch directory left for inspection, if any
  std::vector<std::string> lastLines; // the end of what the run printed and wrote
  double seconds = 0;
};

} // namespace deckrun
