#pragma once

// What the local pool asks of a deck before it starts it, and again before
// it takes a started deck's end as final: the decks' geometry checks, which
// go on while the first decks run.

#include "deck_outcome.h"

#include <sys/types.h>

namespace deckrun {

class StartGate {
public:
  enum class Verdict {
    wait,       // not known yet: the deck waits
    startAhead, // it may start; its end counts once the verdict is go
    go,
    refused, // it does not run: started ahead, it is killed and nothing of it is kept
  };
  virtual ~StartGate() = default;

  virtual Verdict verdictOf(const Deck& deck) const = 0;
  // A descriptor readable when news came (then update() takes it in), or -1.
  virtual int readyFd() const = 0;
  virtual void update() = 0;
  // A child process of the runner that runs no deck (0 none): left alone,
  // and its end, when the pool reaps it, handed back.
  virtual pid_t helper() const = 0;
  virtual void helperEnded(int waitStatus) = 0;
};

} // namespace deckrun
