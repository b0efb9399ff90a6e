#pragma once

// What /proc says of the processes of this machine: their parents, process
// groups, start times and whether they have ended, so that every process of
// a run can be found, and a recorded process told from a later one under
// the same id. The runner and the control window read it through here.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace workdir {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  pid_t group = 0;
  unsigned long long startTime = 0; // clock ticks after boot
  bool ended = false;               // a zombie, waiting for its parent
};

// The entry of /proc/PID/stat's text ("pid (name) state ppid pgrp ...");
// nothing when the text is not one. The name may hold blanks and
// parentheses, so the fields are counted after its last ')'.
std::optional<ProcessEntry> parseProcessStat(pid_t pid, std::string_view text);

// Every process now running (that /proc shows).
std::vector<ProcessEntry> processTable();

// The entry of one process, or nothing when it is gone.
std::optional<ProcessEntry> processEntryOf(pid_t pid);

// The processes not yet ended in `group` or whose parent is `parent`,
// `self` left out.
std::vector<pid_t> processesOfGroupOrChildren(pid_t group, pid_t parent, pid_t self);

// This boot of this machine (/proc/sys/kernel/random/boot_id), so that a
// process recorded on another node of a cluster, or before a reboot, is
// never taken for one here; "" when it cannot be read.
std::string bootId();

// `root` and every process descended from it that has not ended, parents
// first.
std::vector<pid_t> processTree(pid_t root);

} // namespace workdir
