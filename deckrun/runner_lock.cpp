/*
 * Holds an exclusive flock for as long as the object lives. The lock belongs to the open
 * descriptor, so a leftover lock file blocks nobody.
 */
#include "runner_lock.h"

#include "run_error.h"
#include "scratch_run.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace deckrun {

RunnerLock::RunnerLock() {
  const std::string path = std::string(kRunnerDir) + "/lock";
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0)
    throw RunError(path, "cannot be opened: " + systemMessage(errno));
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close can change it; no destructor runs after a throwing constructor.
    const int error = errno;
    close(fd_);
    throw RunError(path, error == EWOULDBLOCK ? "another deckrun is running in this directory"
                                              : "cannot be locked: " + systemMessage(error));
  }
}

RunnerLock::~RunnerLock() {
  close(fd_);
}

} // namespace deckrun
