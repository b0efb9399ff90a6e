#include "process_tree.h"

#include "workdir/process_table.h"

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <utility>
#include <vector>

namespace frontpanel {
namespace {

// When `pid` started (clock ticks since boot); 0 when it is gone. A process
// id that a new process took after the old one ended has another start.
unsigned long long startOf(pid_t pid) {
  const auto entry = workdir::processEntryOf(pid);
  return entry ? entry->startTime : 0;
}

bool isAlive(pid_t pid) {
  // A zombie still answers kill(); its state in /proc tells.
  const auto entry = workdir::processEntryOf(pid);
  return entry && !entry->ended;
}

} // namespace

void stopProcessTree(pid_t root, int graceMs) {
  if (root <= 0) {
    return; // no process (0 would name the whole process group)
  }
  // Each process is known by its id and its start, so that an id taken by a
  // new process during the grace time is never signalled.
  std::vector<std::pair<pid_t, unsigned long long>> tree;
  for (pid_t pid : workdir::processTree(root)) {
    tree.emplace_back(pid, startOf(pid));
  }
  const auto stillThere = [](pid_t pid, unsigned long long start) {
    return start != 0 && startOf(pid) == start && isAlive(pid);
  };
  for (const auto& [pid, start] : tree) {
    if (stillThere(pid, start)) {
      ::kill(pid, SIGTERM);
    }
  }
  QElapsedTimer waited;
  waited.start();
  for (const auto& [pid, start] : tree) {
    while (stillThere(pid, start) && waited.elapsed() < graceMs) {
      QThread::msleep(20);
    }
    if (stillThere(pid, start)) {
      ::kill(pid, SIGKILL);
    }
  }
}

} // namespace frontpanel
