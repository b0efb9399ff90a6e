/*
 * Keeps a second runner out of a directory while one is at work. The constructor opens the lock
 * file in the runner's folder, takes an flock on it, checks the record an earlier runner may have
 * left and writes its own. The destructor empties the record and closes the file, which gives up
 * the lock. If any step of taking the lock fails, the constructor throws a FileError.
 */
#include "workdir/runner_lock.h"

#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/process_table.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workdir {

namespace {

// The start time of a process (clock ticks after boot, as /proc/PID/stat
// gives it), empty when there is no such process.
std::string startTimeOf(long pid) {
  const auto entry = processEntryOf(static_cast<pid_t>(pid));
  return entry ? std::to_string(entry->startTime) : "";
}

// The record in the lock file: "PID START BOOT".
struct Holder {
  long pid = 0;
  std::string startTime, bootId;
};

Holder holderOf(int fd) {
  char text[512];
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  Holder holder;
  // An empty or unreadable file leaves pid at 0, which the callers take as no holder.
  if (got > 0) {
    std::istringstream fields(std::string(text, static_cast<std::size_t>(got)));
    fields >> holder.pid >> holder.startTime >> holder.bootId;
  }
  return holder;
}

} // namespace

bool isRunnerAlive(long pid, const std::string& startTime, const std::string& boot) {
  // Process ids are used again, so the start time must match too, and it counts from boot, so the
  // boot must be the same. An empty start time is refused because startTimeOf gives the same for a
  // process that is gone.
  return pid > 0 && boot == bootId() && !startTime.empty() && startTimeOf(pid) == startTime;
}

RunnerLock::RunnerLock(const std::string& runnerDir) {
  const std::string path = runnerDir + "/lock";
  const int directory = ::open(runnerDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) {
    const int error = errno;
    if (error == ELOOP || error == ENOTDIR)
      throw FileError(runnerDir, "is not a folder (a symbolic link?); the runner does not use it");
    throw FileError(runnerDir, "cannot be opened: " + systemReason(error));
  }
  // Opened relative to the folder's descriptor, so it is the folder checked above even if the path
  // is replaced meanwhile.
  fd_ = ::openat(directory, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // Saved at once, since close may change errno.
  const int openError = errno;
  ::close(directory);
  if (fd_ < 0)
    throw FileError(path, openError == ELOOP
                              ? "is a symbolic link; the lock is not taken through it"
                              : "cannot be opened: " + systemReason(openError));
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw FileError(path, "is not a regular file; the lock is not taken");
  }
  // The destructor does not run when the constructor throws, so each refusal has to close the file
  // itself.
  auto refuse = [&](const std::string& problem) {
    ::close(fd_);
    fd_ = -1;
    throw FileError(path, problem);
  };
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    const Holder holder = holderOf(fd_);
    // The holder may not have written its record yet; the message then leaves out the PID.
    if (error == EWOULDBLOCK)
      refuse("another deckrun" +
             (holder.pid > 0 ? " (PID " + std::to_string(holder.pid) + ")" : std::string()) +
             " is running in this directory");
    refuse("cannot be locked: " + systemReason(error));
  }
  const Holder holder = holderOf(fd_);
  const long self = ::getpid();
  // Having the lock is not enough: a record whose process still runs refuses as well. One left by
  // a process that is gone is noted in takenOver_ and replaced.
  if (holder.pid > 0 && holder.pid != self) {
    if (isRunnerAlive(holder.pid, holder.startTime, holder.bootId))
      refuse("another deckrun (PID " + std::to_string(holder.pid) +
             ") is running in this directory");
    takenOver_ = "PID " + std::to_string(holder.pid);
  }
  const std::string record = std::to_string(self) + " " + startTimeOf(self) + " " + bootId() + "\n";
  // Emptied first, so that a shorter record leaves no tail of the old one behind.
  if (::ftruncate(fd_, 0) != 0 ||
      ::pwrite(fd_, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()) ||
      ::fsync(fd_) != 0)
    refuse("cannot be written: " + systemReason(errno));
}

RunnerLock::~RunnerLock() {
  if (fd_ >= 0) {
    // Emptied while the lock is still held; after the close this could wipe the next runner's
    // record.
    if (::ftruncate(fd_, 0) == 0)
      ::fsync(fd_);
    ::close(fd_);
  }
}

} // namespace workdir
