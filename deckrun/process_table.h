#pragma once

// What /proc says of the processes of this machine: their parents, process
// groups and start times, so that every process of a deck can be found and
// a recorded process told from a later one under the same id.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace deckrun {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t group = 0;
  unsigned long long startTime = 0; // clock ticks after boot
  bool ended = false;               // a zombie, waiting for its parent
};

// Every process now running (that /proc shows).
std::vector<ProcessEntry> processTable();

// The entry of one process, or nothing when it is gone.
std::optional<ProcessEntry> processEntryOf(pid_t pid);

// The processes not yet ended in `group` or whose parent is `parent`,
// `self` left out.
std::vector<pid_t> processesOfGroupOrChildren(pid_t group, pid_t parent, pid_t self);

} // namespace deckrun
