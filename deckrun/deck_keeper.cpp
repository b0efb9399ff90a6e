/*
 * Forks a process that waits on a pipe for one byte, then forks the run script and follows it
 * through a signalfd until the script ends, the grace after a stop runs out or SIGHUP arrives.
 * Keeper is the runner's side of that pipe: release() writes the byte, abandon() closes the pipe
 * without it, and the destructor abandons when neither was called. keeperMain is the child's side
 * and never returns into the runner's code.
 */
#include "deck_keeper.h"

#include "run_error.h"
#include "runner_dir.h"
#include "workdir/file_error.h"
#include "workdir/process_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace deckrun {

namespace {

using Clock = std::chrono::steady_clock;

// How long a deck gets to end on SIGTERM before it is killed.
constexpr auto kStopGrace = std::chrono::seconds(3);
// A script that itself exits with 126 cannot be told from this by the status alone.
constexpr int kNotStarted = 126;

void writeText(int fd, const std::string& text) {
  if (write(fd, text.data(), text.size()) < 0) {
    // Nothing more can be said.
  }
}

// The run script itself, in the keeper's process group.
[[noreturn]] void execScript(const DeckCommand& command) {
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
    ::signal(signal, SIG_DFL);
  // The keeper blocked its watched signals before the fork, and a mask survives exec: left in
  // place, it would keep SIGTERM from ever reaching the script.
  sigprocmask(SIG_SETMASK, &command.signalMask, nullptr);
  const int input = open("/dev/null", O_RDONLY);
  if (input < 0 || dup2(input, 0) < 0 || dup2(command.log, 1) < 0 || dup2(command.log, 2) < 0 ||
      fchdir(command.scratchDir) != 0) {
    writeText(command.log, "deckrun: the run script cannot be set up: " +
                               std::string(std::strerror(errno)) + "\n");
    _exit(kNotStarted);
  }
  closeAllBut({});
  execl("/bin/sh", "sh", command.script.c_str(), static_cast<char*>(nullptr));
  writeText(2, "deckrun: /bin/sh cannot be started: " + std::string(std::strerror(errno)) + "\n");
  _exit(kNotStarted);
}

// Ends the keeper with the script's wait status as its own.
[[noreturn]] void endAs(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    const int signal = WTERMSIG(waitStatus);
    // The script may have dumped core already; raising the same signal here must not write a
    // second one for the keeper.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_UNBLOCK, &all, nullptr);
    kill(getpid(), signal);
    // Reached only if the signal did not end the process; signal 11 then gives 139.
    _exit(128 + signal);
  }
  _exit(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : kNotStarted);
}

class DeckWatch {
public:
  explicit DeckWatch(pid_t script) : script_(script) {}

  // Reaps every child that ended, keeping the script's status.
  void reap() {
    // As subreaper the keeper also collects orphans, so waitpid takes any child and the pid tells
    // which status to keep.
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0)
      if (pid == script_) {
        scriptEnded_ = true;
        scriptStatus_ = status;
      }
  }
  bool scriptEnded() const { return scriptEnded_; }
  int scriptStatus() const { return scriptStatus_; }

  // Sends `signal` to every process of the deck.
  void signalAll(int signal) const {
    for (pid_t pid : workdir::processesOfGroupOrChildren(getpid(), getpid(), getpid()))
      kill(pid, signal);
  }

  // Kills every process of the deck, including those that come to the
  // keeper as orphans while it does, and reaps them all.
  void killAll() {
    // Killing a parent hands its children to the keeper, so one pass is not enough: the table is
    // read afresh until nothing is left.
    for (;;) {
      reap();
      const std::vector<pid_t> left =
          workdir::processesOfGroupOrChildren(getpid(), getpid(), getpid());
      if (left.empty()) {
        // An empty list alone does not end the loop; ECHILD confirms that no child is left, not
        // even an unreaped one.
        errno = 0;
        if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD)
          return;
      }
      for (pid_t pid : left)
        kill(pid, SIGKILL);
      usleep(2000);
    }
  }

private:
  pid_t script_;
  bool scriptEnded_ = false;
  int scriptStatus_ = 0;
};

[[noreturn]] void keeperMain(const DeckCommand& command, pid_t runner, int go) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGHUP);
  // A runner that died before the prctl sends no signal, but the parent has changed by then.
  if (getppid() != runner)
    _exit(kNotStarted);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  closeAllBut({command.scratchDir, command.log, go});

  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP})
    sigaddset(&watched, signal);
  // Blocked before the script is forked, so that even a script that ends at once leaves its
  // SIGCHLD readable in the signalfd.
  sigprocmask(SIG_BLOCK, &watched, nullptr);
  const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
  char byte = 0;
  // End of file instead of a byte means the runner abandoned the keeper or died: nothing has been
  // started yet.
  if (signals < 0 || read(go, &byte, 1) != 1)
    _exit(kNotStarted);
  close(go);

  const pid_t script = fork();
  if (script < 0) {
    writeText(command.log, "deckrun: the run script cannot be started: " +
                               std::string(std::strerror(errno)) + "\n");
    _exit(kNotStarted);
  }
  if (script == 0)
    execScript(command);

  DeckWatch deck(script);
  bool stopping = false;
  Clock::time_point stopTime;
  for (;;) {
    deck.reap();
    if (deck.scriptEnded())
      break;
    if (stopping && Clock::now() - stopTime > kStopGrace)
      break;
    pollfd wait{signals, POLLIN, 0};
    // While stopping, no signal may come to mark the end of the grace, so poll wakes every 100 ms
    // to look at the clock.
    if (poll(&wait, 1, stopping ? 100 : -1) <= 0)
      continue;
    signalfd_siginfo info;
    if (read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
      continue;
    if (info.ssi_signo == SIGHUP)
      break;
    // A repeated stop signal is ignored and does not extend the grace.
    if ((info.ssi_signo == SIGTERM || info.ssi_signo == SIGINT) && !stopping) {
      stopping = true;
      stopTime = Clock::now();
      deck.signalAll(SIGTERM);
    }
  }
  deck.killAll();
  // Without a script status, the bare number 9 serves as a wait status meaning killed by SIGKILL.
  endAs(deck.scriptEnded() ? deck.scriptStatus() : SIGKILL);
}

} // namespace

Keeper::Keeper(const DeckCommand& command) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0)
    throw RunError(command.script, "cannot be started: " + workdir::systemReason(errno));
  const pid_t runner = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    const int error = errno;
    close(pipe[0]);
    close(pipe[1]);
    throw RunError(command.script, "cannot be started: " + workdir::systemReason(error));
  }
  if (pid_ == 0) {
    // With its own copy of the write end open, the child would never see end of file.
    close(pipe[1]);
    keeperMain(command, runner, pipe[0]);
  }
  close(pipe[0]);
  go_ = pipe[1];
  setpgid(pid_, pid_); // as the keeper does itself: whichever comes first
}

Keeper::~Keeper() {
  if (go_ >= 0)
    abandon();
}

// From here the destructor no longer waits for the keeper: reaping it by pid() falls to the
// caller.
void Keeper::release() {
  const char byte = 1;
  if (write(go_, &byte, 1) != 1) {
    // The keeper is gone; its end is seen as any other.
  }
  close(go_);
  go_ = -1;
}

void Keeper::abandon() {
  close(go_);
  go_ = -1;
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

} // namespace deckrun
