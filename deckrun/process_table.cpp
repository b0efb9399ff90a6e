#include "process_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace deckrun {

namespace {

// Parses /proc/PID/stat: the command name in parentheses may hold blanks
// and parentheses itself, so the fields are counted after its last ')'.
std::optional<ProcessEntry> entryOfStat(pid_t pid, const char* text) {
  const char* close = std::strrchr(text, ')');
  if (close == nullptr)
    return std::nullopt;
  char state = 0;
  int parent = 0, group = 0;
  // After ")": state ppid pgrp session tty_nr tpgid flags minflt cminflt
  // majflt cmajflt utime stime cutime cstime priority nice num_threads
  // itrealvalue starttime.
  unsigned long long startTime = 0;
  if (std::sscanf(close + 1,
                  " %c %d %d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &state, &parent, &group, &startTime) != 4)
    return std::nullopt;
  return ProcessEntry{pid, parent, group, startTime, state == 'Z' || state == 'X'};
}

} // namespace

std::optional<ProcessEntry> processEntryOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  char text[1024];
  const ssize_t count = read(fd, text, sizeof text - 1);
  close(fd);
  if (count <= 0)
    return std::nullopt;
  text[count] = '\0';
  return entryOfStat(pid, text);
}

std::vector<ProcessEntry> processTable() {
  std::vector<ProcessEntry> table;
  DIR* proc = opendir("/proc");
  if (proc == nullptr)
    return table;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0')
      continue;
    if (const auto process = processEntryOf(static_cast<pid_t>(pid)))
      table.push_back(*process);
  }
  closedir(proc);
  return table;
}

std::vector<pid_t> processesOfGroupOrChildren(pid_t group, pid_t parent, pid_t self) {
  std::vector<pid_t> found;
  for (const ProcessEntry& process : processTable())
    if (process.pid != self && !process.ended &&
        (process.group == group || process.parent == parent))
      found.push_back(process.pid);
  return found;
}

} // namespace deckrun
