/*
 * Runs a program with its output on two pipes, gathers what it prints and waits for its end, all
 * against one deadline fixed on entry. callProgram prepares the pipes, signals and process group
 * and spawns the child; readBoth then drains the pipes, and after it the child is polled for its
 * exit status. Passing the deadline in either stage leads to the same end: the group is killed and
 * the child collected. succeeded() judges the stored status afterwards.
 */
#include "program_call.h"

#include "run_error.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace deckrun {

namespace {

// Reads both pipes to their end, whichever the program fills first, until
// the deadline; false when it passed first.
bool readBoth(int outFd, int errFd, std::string& out, std::string& err,
              std::chrono::steady_clock::time_point deadline) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* texts[2] = {&out, &err};
  int open = 2;
  bool inTime = true;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast cuts to whole milliseconds, so with 0.4 ms left the count is 0 and the time is up.
    if (left.count() <= 0) {
      inTime = false;
      break;
    }
    // The cap of one second keeps the value within an int; a poll that returns 0 just goes round
    // to look at the deadline again.
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || fds[k].revents == 0)
        continue;
      char buffer[4096];
      const ssize_t count = read(fds[k].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[k]->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(fds[k].fd);
        // poll passes over a negative descriptor and reports no events for it, so a finished pipe
        // drops out while the other is still read.
        fds[k].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds)
    if (fd.fd >= 0)
      close(fd.fd);
  return inTime;
}

} // namespace

bool ProgramOutput::succeeded() const {
  // waitStatus starts at 0, which reads as exit status 0, so `found` must be tested as well; a
  // program ended by a signal fails WIFEXITED.
  return found && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

ProgramOutput callProgram(const std::vector<std::string>& arguments, const sigset_t& signalMask,
                          std::chrono::milliseconds timeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps these descriptors out of the program; the copies that dup2 makes as its 1
  // and 2 do not carry the flag.
  if (pipe2(outPipe, O_CLOEXEC) != 0)
    throw RunError(arguments[0], "cannot be started: " + workdir::systemReason(errno));
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    throw RunError(arguments[0], "cannot be started: " + workdir::systemReason(errno));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A signal ignored here would stay ignored across the exec, so these three go back to their
  // default action in the program.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &signalMask);
  // A process group of its own, killed whole at the time limit.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv;
  // The pointers borrow from `arguments`, which must hold at least the program's name.
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The write ends held here must be closed, or the pipes would never come to their end in
  // readBoth.
  close(outPipe[1]);
  close(errPipe[1]);

  ProgramOutput output;
  // posix_spawnp returns the error number itself, so errno is not consulted here.
  if (spawned != 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    if (spawned == ENOENT) {
      output.found = false;
      return output;
    }
    throw RunError(arguments[0], "cannot be started: " + workdir::systemReason(spawned));
  }
  bool inTime = readBoth(outPipe[0], errPipe[0], output.out, output.err, deadline);
  // The pipes may close before the program ends: its end is waited for
  // until the deadline too.
  while (inTime) {
    const pid_t ended = waitpid(pid, &output.waitStatus, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR))
      return output;
    if (std::chrono::steady_clock::now() >= deadline)
      inTime = false;
    else
      usleep(10000);
  }
  output.timedOut = true;
  // No waitpid above has collected the child when this line is reached; the negative number
  // addresses its whole group.
  kill(-pid, SIGKILL);
  while (waitpid(pid, &output.waitStatus, 0) < 0 && errno == EINTR) {
  }
  return output;
}

} // namespace deckrun
