/*
 * Lets one runner at a time work in a directory, by an flock on a file named lock and by a line in
 * it with the holder's PID, start time and boot. The constructor opens the file, takes the lock,
 * checks the recorded holder even though the lock was free, and then writes its own line. The
 * three values together tell a live holder from a stale line, since a PID alone can be reused. The
 * descriptor stays open as long as the object lives, and the destructor empties the file before
 * closing it.
 */
#include "workdir/runner_lock.h"

#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace workdir {

namespace {

// A failed read gives an empty string, so a process that has gone is an ordinary answer and not an
// error.
std::string firstLineOf(const std::string& path) {
  try {
    const std::string text = readInputFile(path, 4096);
    return text.substr(0, text.find('\n'));
  } catch (const FileError&) {
    return "";
  }
}

std::string bootId() {
  return firstLineOf("/proc/sys/kernel/random/boot_id");
}

// The start time of a process (the 22nd field of /proc/PID/stat), empty
// when there is no such process.
std::string startTimeOf(long pid) {
  const std::string stat = firstLineOf("/proc/" + std::to_string(pid) + "/stat");
  // The command name in parentheses may hold blanks; the fields follow it.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return "";
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // The first field after the name is number 3, so the count starts there. A shorter line falls
  // through to the empty result.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22)
      return field;
  return "";
}

// The record in the lock file: "PID START BOOT".
struct Holder {
  long pid = 0;
  std::string startTime, bootId;
};

Holder holderOf(int fd) {
  char text[512];
  // An empty or unreadable file leaves pid at 0, which the callers take as no known holder.
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  Holder holder;
  if (got > 0) {
    std::istringstream fields(std::string(text, static_cast<std::size_t>(got)));
    fields >> holder.pid >> holder.startTime >> holder.bootId;
  }
  return holder;
}

} // namespace

// A reused PID differs in its start time, and a line from before a reboot differs in its boot. An
// empty start time must fail, because startTimeOf is also empty for a process that does not exist
// and the two would match.
bool isRunnerAlive(long pid, const std::string& startTime, const std::string& boot) {
  return pid > 0 && boot == bootId() && !startTime.empty() && startTimeOf(pid) == startTime;
}

RunnerLock::RunnerLock(const std::string& runnerDir) {
  const std::string path = runnerDir + "/lock";
  const int directory = ::open(runnerDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory < 0) {
    const int error = errno;
    // A link opened with both O_NOFOLLOW and O_DIRECTORY may be reported by either error.
    if (error == ELOOP || error == ENOTDIR)
      throw FileError(runnerDir, "is not a folder (a symbolic link?); the runner does not use it");
    throw FileError(runnerDir, "cannot be opened: " + systemReason(error));
  }
  // Opened relative to the folder already held, so runnerDir is not looked up a second time.
  // O_CLOEXEC keeps a started program from inheriting the descriptor, and with it the lock.
  fd_ = ::openat(directory, "lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  // Kept before close, which may change errno.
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
  // A constructor that throws runs no destructor, so each refusal closes the descriptor itself.
  auto refuse = [&](const std::string& problem) {
    ::close(fd_);
    fd_ = -1;
    throw FileError(path, problem);
  };
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Kept before holderOf, whose calls may overwrite errno.
    const int error = errno;
    const Holder holder = holderOf(fd_);
    if (error == EWOULDBLOCK)
      refuse("another deckrun" +
             (holder.pid > 0 ? " (PID " + std::to_string(holder.pid) + ")" : std::string()) +
             " is running in this directory");
    refuse("cannot be locked: " + systemReason(error));
  }
  const Holder holder = holderOf(fd_);
  const long self = ::getpid();
  // The lock was free, yet the recorded runner may still live, so it is looked up as a process.
  // One that is gone is noted in takenOver_ and its line replaced.
  if (holder.pid > 0 && holder.pid != self) {
    if (isRunnerAlive(holder.pid, holder.startTime, holder.bootId))
      refuse("another deckrun (PID " + std::to_string(holder.pid) +
             ") is running in this directory");
    takenOver_ = "PID " + std::to_string(holder.pid);
  }
  const std::string record = std::to_string(self) + " " + startTimeOf(self) + " " + bootId() + "\n";
  // The old line is cut off first, since a shorter new one would leave its tail behind.
  if (::ftruncate(fd_, 0) != 0 ||
      ::pwrite(fd_, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()) ||
      ::fsync(fd_) != 0)
    refuse("cannot be written: " + systemReason(errno));
}

RunnerLock::~RunnerLock() {
  if (fd_ >= 0) {
    // Emptied while the lock is still held. After the close, this could wipe the line of the next
    // holder.
    if (::ftruncate(fd_, 0) == 0)
      ::fsync(fd_);
    ::close(fd_);
  }
}

} // namespace workdir
