/*
 * Turns the signals that matter to the runner into events it can wait for together with another
 * descriptor. The constructor saves the previous signal settings, blocks the signals and opens a
 * descriptor for them; wait reads it, and the destructor puts the settings back.
 */
#include "stop_signals.h"

#include "run_error.h"
#include "workdir/file_error.h"

#include <cerrno>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace deckrun {

StopSignals::StopSignals() {
  // A child's end must be noticed even when our parent ignored SIGCHLD, and
  // a closed pipe on standard output must not kill the runner silently.
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &defaultAction, &originalChild_);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &originalPipe_);

  sigset_t waited;
  sigemptyset(&waited);
  sigaddset(&waited, SIGINT);
  sigaddset(&waited, SIGTERM);
  sigaddset(&waited, SIGHUP);
  sigaddset(&waited, SIGCHLD);
  sigprocmask(SIG_BLOCK, &waited, &original_);
  fd_ = signalfd(-1, &waited, SFD_CLOEXEC | SFD_NONBLOCK);
  if (fd_ < 0)
    throw RunError("signalfd", workdir::systemReason(errno));
}

StopSignals::~StopSignals() {
  close(fd_);
  // A signal still pending here is delivered as soon as the restored mask lets it through.
  sigprocmask(SIG_SETMASK, &original_, nullptr);
  sigaction(SIGCHLD, &originalChild_, nullptr);
  sigaction(SIGPIPE, &originalPipe_, nullptr);
}

StopSignals::Events StopSignals::wait(int milliseconds, int alsoWatched) {
  Events events;
  pollfd watched[2] = {{fd_, POLLIN, 0}, {alsoWatched, POLLIN, 0}};
  // With only `alsoWatched` readable the events come back empty, just as after a timeout, so the
  // caller has to look at that descriptor itself.
  if (poll(watched, alsoWatched >= 0 ? 2 : 1, milliseconds) <= 0 || watched[0].revents == 0)
    return events;
  signalfd_siginfo info;
  // Reads until the non-blocking descriptor is empty. Pending signals of one kind merge, so
  // childEnded can stand for several ended children; of several stop signals the last one read
  // stays.
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo == SIGCHLD)
      events.childEnded = true;
    else
      events.stopSignal = static_cast<int>(info.ssi_signo);
  }
  return events;
}

} // namespace deckrun
