#pragma once

// Every deck runs in its own scratch directory .deckrun/NNNN holding a copy
// of the deck, so that MCNP's fixed-name files (runtpe, srctp, mctal ...) of
// decks running at the same time never meet. What the run script printed
// goes to .deckrun/NNNN.log. When the deck succeeded, its output NNNN.o and
// every other file it made (as NNNN.<name>) come back into the working
// directory and the scratch directory goes; when it failed, nothing comes
// back and the scratch directory stays for inspection.

#include "deck_outcome.h"

#include <signal.h>
#include <string>
#include <sys/types.h>

namespace deckrun {

// The runner's own folder in the working directory.
inline constexpr const char* kRunnerDir = ".deckrun";

std::string scratchDirOf(int number); // ".deckrun/0005"
std::string runLogOf(int number);     // ".deckrun/0005.log"

// Creates .deckrun when needed and makes sure the working directory takes
// new files. Throws RunError otherwise.
void makeRunnerDir();

// A fresh scratch directory (an earlier one of this deck is removed) with a
// copy of the deck under its own name. Throws RunError.
void prepareScratch(const Deck& deck);

// Starts the deck's run script with /bin/sh in its scratch directory, as
// the leader of a new process group, with standard output and error going
// to the run log and `signalMask` as its signal mask. Returns the process
// id; throws RunError when it cannot start.
pid_t startInScratch(const Deck& deck, const std::string& workDir, const sigset_t& signalMask);

// After the run script ended with `waitStatus` (as from waitpid): a deck
// whose script succeeded and whose output is complete brings its files back
// and loses its scratch directory; any other keeps it.
DeckOutcome finishRun(const Deck& deck, int waitStatus, double seconds);

// A deck whose run was stopped: nothing comes back, the scratch stays.
DeckOutcome stoppedRun(const Deck& deck, double seconds);

// A deck that ended outside this process (a Slurm task): judged by what it
// left, with `reason` when it failed.
DeckOutcome endedElsewhere(const Deck& deck, const std::string& reason, double seconds);

// What a wait status says ("exit status 1", "killed by signal 9 (Killed)").
std::string waitStatusText(int waitStatus);

// The last `count` lines of a text file (none when it cannot be read).
std::vector<std::string> lastLinesOf(const std::string& path, std::size_t count);

} // namespace deckrun
