#pragma once

#include <string>
#include <vector>

namespace deckrun {

// One deck of a run: its number and the run script that runs it
// ("0005.sh", or "0005.bat" for the parallel generator's decks).
// A deck run in K parts (--split K) runs as K such decks of the same number
// and script, parts 1 to K.
struct Deck {
  int number = 0;
  std::string script;
  int part = 0;  // 1 to `parts`, or 0 for the whole deck
  int parts = 0; // K for a part of a split deck
  // deckrun --mcnp: the program run in place of the one the script names
  // (in the scratch copy of the script); "" the script as it is.
  std::string program{};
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
