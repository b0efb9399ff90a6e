// The process table of /proc: its stat lines read field by field, and a
// child of this test found under its parent, then seen to have ended.

#include "workdir/process_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace workdir {
namespace {

// The fields after the name up to the start time, as proc(5) lists them:
// state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt
// utime stime cutime cstime priority nice num_threads itrealvalue starttime.
TEST(ProcessTable, ReadsTheStatLineAfterTheLastParenthesis) {
  struct Case {
    const char* name;
    std::string text;
    bool read;
    pid_t parent, group;
    unsigned long long start;
    bool ended;
  };
  const std::string rest = " 4321 0 -1 4194560 120 0 0 0 3 1 0 0 20 0 1 0 ";
  const Case cases[] = {
      {"plain", "4321 (bash) S 1 4321" + rest + "987654 1 2 3\n", true, 1, 4321, 987654, false},
      {"name with blanks and parentheses", "77 (a) S 9 (b c) R 12 70" + rest + "42", true, 12, 70,
       42, false},
      {"zombie", "78 (mcnp6) Z 12 70" + rest + "43", true, 12, 70, 43, true},
      {"dead", "79 (sh) X 12 70" + rest + "44", true, 12, 70, 44, true},
      {"cut before the start time", "80 (sh) S 12 70 0 -1 4194560 120", false, 0, 0, 0, false},
      {"no name", "81 sh S 12 70" + rest + "45", false, 0, 0, 0, false},
      {"empty", "", false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    const auto entry = parseProcessStat(55, c.text);
    ASSERT_EQ(entry.has_value(), c.read) << c.name;
    if (!entry)
      continue;
    EXPECT_EQ(entry->pid, 55) << c.name;
    EXPECT_EQ(entry->parent, c.parent) << c.name;
    EXPECT_EQ(entry->group, c.group) << c.name;
    EXPECT_EQ(entry->startTime, c.start) << c.name;
    EXPECT_EQ(entry->ended, c.ended) << c.name;
  }
}

TEST(ProcessTable, FindsAChildUnderItsParentUntilItEnds) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Waits for the gate to close, then ends.
    close(gate[1]);
    char byte;
    while (read(gate[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(gate[0]);

  const auto entry = processEntryOf(child);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->parent, getpid());
  EXPECT_FALSE(entry->ended);
  std::vector<pid_t> tree = processTree(getpid());
  EXPECT_EQ(tree.front(), getpid());
  EXPECT_NE(std::find(tree.begin(), tree.end(), child), tree.end());

  // Ended but not yet reaped: a zombie, left out of the tree.
  close(gate[1]);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  const auto zombie = processEntryOf(child);
  ASSERT_TRUE(zombie);
  EXPECT_TRUE(zombie->ended);
  EXPECT_EQ(zombie->startTime, entry->startTime);
  tree = processTree(getpid());
  EXPECT_EQ(std::find(tree.begin(), tree.end(), child), tree.end());
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
}

TEST(ProcessTable, BootIdIsTheKernelsUuidOfThisBoot) {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  // A UUID: 36 characters, 8-4-4-4-12 hexadecimal digits.
  ASSERT_EQ(line.size(), 36u);
  EXPECT_EQ(bootId(), line);
}

} // namespace
} // namespace workdir
