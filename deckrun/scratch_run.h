#pragma once

// Every deck runs in its own scratch directory .deckrun/NNNN holding a copy
// of the deck, so that MCNP's fixed-name files (runtpe, srctp, mctal ...) of
// decks running at the same time never meet. What the run script printed
// goes to .deckrun/NNNN.log. When the deck succeeded, its output NNNN.o and
// every other file it made (as NNNN.<name>) come back into the working
// directory and the scratch directory goes; when it failed, nothing comes
// back and the scratch directory stays for inspection. A part k of a split
// deck does the same under the stem NNNN.k: scratch .deckrun/NNNN.k, output
// NNNN.k.o.

#include "deck_outcome.h"
#include "runner_dir.h"

#include <optional>
#include <signal.h>
#include <string>
#include <sys/types.h>

namespace deckrun {

// "0005", or "0005.2" for part 2 of a split deck.
std::string stemOf(const Deck& deck);
std::string scratchDirOf(const Deck& deck); // ".deckrun/0005"
std::string runLogOf(const Deck& deck);     // ".deckrun/0005.log"

// A fresh scratch directory (an earlier one of this deck is removed) with a
// copy of the deck under its own name: for a part of a split deck, the copy
// with the part's random-number card and history count. Throws RunError.
void prepareScratch(const Deck& deck);

// Starts the deck's run script with /bin/sh in its scratch directory under
// a keeper (deck_keeper.h), with standard output and error going to the run
// log and `signalMask` as its signal mask, and records the keeper in
// .deckrun/NNNN.pid until the deck's end is judged. Returns the keeper's
// process id; throws RunError when it cannot start.
pid_t startInScratch(const Deck& deck, const std::string& workDir, const sigset_t& signalMask);

// After the run script ended with `waitStatus` (as from waitpid): a deck
// whose script succeeded and whose output is complete brings its files back
// and loses its scratch directory; any other keeps it.
DeckOutcome finishRun(const Deck& deck, int waitStatus, double seconds);

// A complete output an earlier run (killed or stopped before its end was
// judged) left in the deck's scratch directory, brought back as a finished
// run's files are: true when the scratch directory went, false when files
// with reserved names kept it, nothing when there is no complete output.
// Throws RunError.
std::optional<bool> bringBackEarlierOutput(const Deck& deck);

// A deck whose run was stopped: nothing comes back, the scratch stays, and
// so does its record, so that the next run can bring back an output that was
// complete.
DeckOutcome stoppedRun(const Deck& deck, double seconds);

// A deck that ended before its geometry check was known: its record goes,
// so that no later run brings its output back unchecked. Throws RunError.
void holdEndedRun(const Deck& deck);

// A deck its geometry check refused after it had started: its record, its
// scratch directory and its log go, and nothing comes back. What cannot be
// removed stays, without its record, so that no later run takes it as done.
void withdrawRun(const Deck& deck);

// A deck that ended outside this process (a Slurm task): judged by what it
// left, with `reason` when it failed.
DeckOutcome endedElsewhere(const Deck& deck, const std::string& reason, double seconds);

// What a wait status says ("exit status 1", "killed by signal 9 (Killed)").
std::string waitStatusText(int waitStatus);

// The last `count` lines of a text file (none when it cannot be read or is
// not a regular file).
std::vector<std::string> lastLinesOf(const std::string& path, std::size_t count);

} // namespace deckrun
