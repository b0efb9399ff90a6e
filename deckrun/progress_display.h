#pragma once

// What the user sees while decks run: on a terminal one progress bar line,
// redrawn in place; in a pipe or file one line per finished deck.

#include "deck_outcome.h"

#include <cstdio>
#include <string>

namespace deckrun {

struct Tally {
  int done = 0;
  int failed = 0;
  int running = 0;
  int queued = 0;
};

// "[#######.............] 12 done, 15 running, 1 failed, 32 queued, 0:42
// elapsed, about 1:40 left" (the estimate once a deck has finished).
std::string progressBar(const Tally& tally, double elapsedSeconds);

// "0005 done (0.5 s)", "0007 failed: exit status 1 (0.2 s)".
std::string finishedLine(const DeckOutcome& outcome);

// Minutes and seconds ("1:05"), hours when needed ("2:03:00").
std::string clockText(double seconds);

class ProgressDisplay {
public:
  enum class Style {
    bar,   // a terminal: the bar, and a line for each failure above it
    lines, // a pipe or file: a line per finished deck
    quiet, // nothing
  };
  ProgressDisplay(std::FILE* out, Style style) : out_(out), style_(style) {}
  ~ProgressDisplay() { end(); }
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  // The state changed, or time passed: redraws the bar on a terminal.
  void show(const Tally& tally, double elapsedSeconds);
  // A deck finished: its line in a pipe, the bar on a terminal.
  void finished(const DeckOutcome& outcome, const Tally& tally, double elapsedSeconds);
  // Clears the bar, so that what follows starts on a clean line.
  void end();

private:
  std::FILE* out_;
  Style style_;
  bool barShown_ = false;
};

} // namespace deckrun
