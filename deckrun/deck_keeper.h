#pragma once

// Every deck's run script runs under a keeper: a process of the runner's
// own that leads the deck's process group and is the child subreaper of all
// the script starts. When the script ends, the keeper kills what is left of
// the deck (background children, processes that left the group) and reaps
// it all, then ends with the script's own wait status. When the runner dies,
// even by SIGKILL, the kernel sends the keeper SIGHUP and it kills the deck
// at once; SIGTERM or SIGINT it passes on as SIGTERM, killing after 3 s.

#include <signal.h>
#include <string>
#include <sys/types.h>

namespace deckrun {

struct DeckCommand {
  std::string script;  // the run script, an absolute path, run with /bin/sh
  int scratchDir = -1; // the script's working directory
  int log = -1;        // its standard output and error
  sigset_t signalMask; // its signal mask
};

// A keeper forked for a deck: it starts the script only once released, so
// that the runner can record it first.
class Keeper {
public:
  // Throws RunError when the keeper cannot be made.
  explicit Keeper(const DeckCommand& command);
  ~Keeper();
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  pid_t pid() const { return pid_; }
  // Lets the keeper start the script.
  void release();
  // Ends a keeper not released, before it starts anything.
  void abandon();

private:
  pid_t pid_ = -1;
  int go_ = -1;
};

} // namespace deckrun
