#include "deck/sequencer.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"
#include "workdir/run_list.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace deck {
namespace {

// "cat", a blank and the entry are held in one text line.
constexpr std::size_t kEntryLength = kTextLineLength - 4;

void cannotShow(const std::string& entry) {
  std::fprintf(stderr, "%s: run script '%s' cannot be shown: %s\n", workdir::kRunList,
               shownValue(entry).c_str(), std::strerror(errno));
}

void notRegular(const std::string& entry) {
  std::fprintf(stderr, "%s: run script '%s' is not a regular file, not shown\n", workdir::kRunList,
               shownValue(entry).c_str());
}

// Shows one run script with "cat ./entry". Only a regular file is handed to
// cat: the "./" keeps an entry such as "-" or "-n" from being read as an
// option or as standard input, and a FIFO or a device, which cat would wait
// on or read without end, is named on standard error instead.
void catRunScript(const std::string& entry) {
  const std::string path = "./" + entry;
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) {
    cannotShow(entry);
    return;
  }
  if (!S_ISREG(file.st_mode)) {
    notRegular(entry);
    return;
  }
  std::fflush(stdout);
  const char* argv[] = {"cat", path.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "cat", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    std::fprintf(stderr, "cat: cannot be started\n");
    return;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Writes all of `size` bytes to standard output; 0, or the system's error
// number when it cannot.
int writeOut(const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return written < 0 ? errno : EIO;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Shows one run script by copying its bytes to standard output, as cat
// would, refusing the same entries catRunScript refuses. The file is opened
// without blocking (a FIFO does not wait for a writer) and checked on the
// open descriptor. Returns 0, or the error number of standard output when
// it cannot be written.
int copyRunScript(const std::string& entry) {
  const std::string path = "./" + entry;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    cannotShow(entry);
    return 0;
  }
  struct stat file {};
  int outputError = 0;
  if (::fstat(fd, &file) != 0) {
    cannotShow(entry);
  } else if (!S_ISREG(file.st_mode)) {
    notRegular(entry);
  } else {
    std::fflush(stdout);
    char block[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(fd, block, sizeof block);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0)
        cannotShow(entry);
      if (got <= 0)
        break;
      outputError = writeOut(block, static_cast<std::size_t>(got));
      if (outputError != 0)
        break;
    }
  }
  ::close(fd);
  return outputError;
}

} // namespace

std::string runListEntry(const std::string& line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) {
    return std::string();
  }
  const std::size_t end = line.find_first_of(" \t,/\r", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void sequencer(std::int32_t count, int pauseSeconds) {
  // Opening creates an empty list if there is none.
  const int fd = ::open(workdir::kRunList, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw InputError(workdir::kRunList, "cannot be opened for reading");
  }
  ::close(fd);
  std::ifstream list(workdir::kRunList);
  std::string line;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string entry;
    while (entry.empty()) {
      if (!std::getline(list, line)) {
        throw InputError(workdir::kRunList, "end of file where run script " +
                                                std::to_string(i + 1) + " of " +
                                                std::to_string(count) + " was expected");
      }
      entry = runListEntry(line);
    }
    if (entry.size() > kEntryLength) {
      entry.resize(kEntryLength);
    }
    ::sleep(static_cast<unsigned>(pauseSeconds));
    catRunScript(entry);
  }
}

void showRunScripts(const std::vector<std::string>& scripts, int pauseSeconds) {
  for (const std::string& script : scripts) {
    ::sleep(static_cast<unsigned>(pauseSeconds));
    catRunScript(script.substr(0, kEntryLength));
  }
}

void writeRunScripts(const std::vector<std::string>& scripts) {
  // A reader that went away ends the display with one line, as it would end
  // cat; the program itself goes on.
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  for (const std::string& script : scripts) {
    if (const int error = copyRunScript(script.substr(0, kEntryLength))) {
      std::fprintf(stderr, "run scripts cannot be shown: standard output: %s\n",
                   std::strerror(error));
      break;
    }
  }
  ::sigaction(SIGPIPE, &saved, nullptr);
}

void writeRunScriptTexts(const std::vector<std::string>& texts) {
  std::string display;
  for (const std::string& text : texts)
    display += text;
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  std::fflush(stdout);
  if (const int error = writeOut(display.data(), display.size()))
    std::fprintf(stderr, "run scripts cannot be shown: standard output: %s\n",
                 std::strerror(error));
  ::sigaction(SIGPIPE, &saved, nullptr);
}

} // namespace deck
