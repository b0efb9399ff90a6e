// The runner's lock: one live runner, a dead one's lock taken over, no link
// followed.

#include "workdir/file_error.h"
#include "workdir/runner_lock.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

std::string errorOf() {
  try {
    workdir::RunnerLock lock(".deckrun");
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  return "";
}

// The lock file's record of process `pid`, as its runner would write it.
std::string recordOf(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i)
    fields >> field;
  std::string boot = readFile("/proc/sys/kernel/random/boot_id");
  boot.pop_back();
  return std::to_string(pid) + " " + field + " " + boot + "\n";
}

// A child that sleeps until killed, holding the lock when asked to.
pid_t sleeper(bool holdingTheLock) {
  int ready[2];
  EXPECT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (holdingTheLock)
      new workdir::RunnerLock(".deckrun");
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char byte;
  EXPECT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  close(ready[1]);
  return child;
}

void stop(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(RunnerLock, OneRunnerAtATimeAndItsRecordGoesWithIt) {
  WorkDir dir;
  mkdir(".deckrun", 0755);
  {
    workdir::RunnerLock lock(".deckrun");
    EXPECT_EQ(lock.takenOver(), "");
    EXPECT_EQ(readFile(".deckrun/lock"), recordOf(getpid()));
  }
  EXPECT_EQ(readFile(".deckrun/lock"), "");
  const pid_t other = sleeper(true);
  const std::string otherRecord = recordOf(other);
  EXPECT_EQ(errorOf(), ".deckrun/lock: another deckrun (PID " + std::to_string(other) +
                           ") is running in this directory");
  stop(other);
  // Killed, it left its record; the lock is taken over.
  EXPECT_EQ(readFile(".deckrun/lock"), otherRecord);
  workdir::RunnerLock lock(".deckrun");
  EXPECT_EQ(lock.takenOver(), "PID " + std::to_string(other));
}

TEST(RunnerLock, ALiveRunnerIsNeverTakenOverEvenWithoutItsFlock) {
  WorkDir dir;
  mkdir(".deckrun", 0755);
  const pid_t other = sleeper(false);
  writeFile(".deckrun/lock", recordOf(other));
  EXPECT_EQ(errorOf(), ".deckrun/lock: another deckrun (PID " + std::to_string(other) +
                           ") is running in this directory");
  // The same process id with another start time, or of another boot, is
  // another process: the record is stale.
  const std::string record = recordOf(other);
  const std::size_t start = record.find(' ') + 1, boot = record.rfind(' ') + 1;
  writeFile(".deckrun/lock", record.substr(0, start) + "1 " + record.substr(boot));
  EXPECT_EQ(errorOf(), "");
  writeFile(".deckrun/lock", record.substr(0, boot) + "another-boot\n");
  EXPECT_EQ(errorOf(), "");
  stop(other);
}

TEST(RunnerLock, LinksAreRefusedAndNeverFollowed) {
  {
    WorkDir dir;
    mkdir(".deckrun", 0755);
    writeFile("victim", "victim\n");
    symlink("../victim", ".deckrun/lock");
    EXPECT_EQ(errorOf(), ".deckrun/lock: is a symbolic link; the lock is not taken through it");
    EXPECT_EQ(readFile("victim"), "victim\n");
  }
  {
    WorkDir dir;
    mkdir("elsewhere", 0755);
    symlink("elsewhere", ".deckrun");
    EXPECT_EQ(errorOf(),
              ".deckrun: is not a folder (a symbolic link?); the runner does not use it");
    EXPECT_FALSE(testing_support::exists("elsewhere/lock"));
  }
  {
    WorkDir dir;
    mkdir(".deckrun", 0755);
    mkfifo(".deckrun/lock", 0644);
    EXPECT_EQ(errorOf(), ".deckrun/lock: is not a regular file; the lock is not taken");
  }
}

} // namespace
