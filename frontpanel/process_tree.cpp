#include "process_tree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <map>

namespace frontpanel {
namespace {

// The parent of `pid` from /proc/<pid>/stat ("pid (name) state ppid ..."; the
// name may hold blanks and parentheses, so the fields count from the last
// ')'); 0 when the process is gone.
pid_t parentOf(const QString& pid) {
  QFile stat("/proc/" + pid + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) {
    return 0;
  }
  const QByteArray text = stat.read(4096);
  const int nameEnd = text.lastIndexOf(')');
  const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
  return fields.size() > 1 ? fields[1].toInt() : 0;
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
  const std::vector<pid_t> tree = processTree(root);
  for (pid_t pid : tree) {
    ::kill(pid, SIGTERM);
  }
  QElapsedTimer waited;
  waited.start();
  for (pid_t pid : tree) {
    while (isAlive(pid) && waited.elapsed() < graceMs) {
      QThread::msleep(20);
    }
    if (isAlive(pid)) {
      ::kill(pid, SIGKILL);
    }
  }
}

} // namespace frontpanel
