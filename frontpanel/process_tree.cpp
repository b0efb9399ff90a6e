#include "process_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <map>

namespace frontpanel {
namespace {

// The fields of /proc/<pid>/stat after the name ("pid (name) state ppid
// ..."; the name may hold blanks and parentheses, so the fields count from
// the last ')'); none when the process is gone.
QList<QByteArray> statFields(const QString& pid) {
  QFile stat("/proc/" + pid + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray text = stat.read(4096);
  const int nameEnd = text.lastIndexOf(')');
  return nameEnd > 0 ? text.mid(nameEnd + 2).split(' ') : QList<QByteArray>{};
}

// The parent of `pid`; 0 when the process is gone.
pid_t parentOf(const QString& pid) {
  const QList<QByteArray> fields = statFields(pid);
  return fields.size() > 1 ? fields[1].toInt() : 0;
}

// When `pid` started (clock ticks since boot); 0 when it is gone. A process
// id that a new process took after the old one ended has another start.
unsigned long long startOf(pid_t pid) {
  const QList<QByteArray> fields = statFields(QString::number(pid));
  return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

bool isAlive(pid_t pid) {
  // A zombie still answers kill(); its state in /proc tells.
  QFile stat("/proc/" + QString::number(pid) + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray text = stat.read(4096);
  const int nameEnd = text.lastIndexOf(')');
  return nameEnd > 0 && text.mid(nameEnd + 2, 1) != "Z";
}

} // namespace

std::vector<pid_t> processTree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const pid_t pid = entry.toInt(&isPid);
    if (isPid) {
      children.emplace(parentOf(entry), pid);
    }
  }
  std::vector<pid_t> tree = {root};
  for (std::size_t i = 0; i < tree.size(); ++i) {
    const auto [first, last] = children.equal_range(tree[i]);
    for (auto it = first; it != last; ++it) {
      tree.push_back(it->second);
    }
  }
  return tree;
}

void stopProcessTree(pid_t root, int graceMs) {
  if (root <= 0) {
    return; // no process (0 would name the whole process group)
  }
  // Each process is known by its id and its start, so that an id taken by a
  // new process during the grace time is never signalled.
  std::vector<std::pair<pid_t, unsigned long long>> tree;
  for (pid_t pid : processTree(root)) {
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
