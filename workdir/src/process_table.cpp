/*
 * Reads the system's processes from /proc. processEntryOf reads one stat file for parseProcessStat
 * to take apart, and processTable does so for each numbered entry. The searches by group, parent
 * or tree each work on a fresh table, which may be out of date by the time they return, as
 * processes start and end meanwhile.
 */
#include "workdir/process_table.h"

#include "cli/text.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace workdir {

std::optional<ProcessEntry> parseProcessStat(pid_t pid, std::string_view text) {
  // The command name stands in brackets and may itself hold blanks or brackets, so the search runs
  // from the end: "7 (a) b) S 1 7" goes on at " S 1 7".
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos)
    return std::nullopt;
  const std::string fields(text.substr(close + 1));
  char state = 0;
  int parent = 0, group = 0;
  // After ")": state ppid pgrp session tty_nr tpgid flags minflt cminflt
  // majflt cmajflt utime stime cutime cstime priority nice num_threads
  // itrealvalue starttime.
  unsigned long long startTime = 0;
  // Starred fields are read but not counted, so a result of 4 means that state, parent, group and
  // start time were all found.
  if (std::sscanf(fields.c_str(),
                  " %c %d %d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &state, &parent, &group, &startTime) != 4)
    return std::nullopt;
  // Z is a zombie and X a dead process: the entry is still listed, but nothing runs any more.
  return ProcessEntry{pid, parent, group, startTime, state == 'Z' || state == 'X'};
}

std::optional<ProcessEntry> processEntryOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  char text[1024];
  const ssize_t count = read(fd, text, sizeof text);
  close(fd);
  // The process may end between open and read, which then gives no text.
  if (count <= 0)
    return std::nullopt;
  return parseProcessStat(pid, std::string_view(text, static_cast<std::size_t>(count)));
}

std::vector<ProcessEntry> processTable() {
  std::vector<ProcessEntry> table;
  DIR* proc = opendir("/proc");
  if (proc == nullptr)
    return table;
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // "self" yields 0 and a name with other characters after its digits stops short of its end, so
    // both are passed over.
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

std::string bootId() {
  std::string id;
  try {
    id = readInputFile("/proc/sys/kernel/random/boot_id", 4096);
  } catch (const FileError&) {
    return "";
  }
  const std::string_view trimmed = cli::trimmed(id);
  // An id with a blank inside would fall apart in the lock file's record, so it becomes empty, as
  // an unreadable one does.
  return trimmed.find_first_of(" \t") == std::string_view::npos ? std::string(trimmed) : "";
}

std::vector<pid_t> processTree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const ProcessEntry& process : processTable())
    if (!process.ended)
      children.emplace(process.parent, process.pid);
  std::vector<pid_t> tree = {root};
  // The vector is result and queue in one, so parents come before their children. It is walked by
  // index because push_back may move its elements.
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it)
      tree.push_back(it->second);
  }
  return tree;
}

} // namespace workdir
