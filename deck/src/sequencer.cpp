#include "deck/sequencer.h"

#include "deck/input_error.h"
#include "deck/parameter_files.h"

#include <cerrno>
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

constexpr const char* kRunList = "sequence.dat";
// "cat", a blank and the entry are held in one text line.
constexpr std::size_t kEntryLength = kTextLineLength - 4;

// Shows one run script with "cat ./entry". Only a regular file is handed to
// cat: the "./" keeps an entry such as "-" or "-n" from being read as an
// option or as standard input, and a FIFO or a device, which cat would wait
// on or read without end, is named on standard error instead.
void showRunScript(const std::string& entry) {
  const std::string path = "./" + entry;
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0) {
    std::fprintf(stderr, "%s: run script '%s' cannot be shown: %s\n", kRunList,
                 shownValue(entry).c_str(), std::strerror(errno));
    return;
  }
  if (!S_ISREG(file.st_mode)) {
    std::fprintf(stderr, "%s: run script '%s' is not a regular file, not shown\n", kRunList,
                 shownValue(entry).c_str());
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
  const int fd = ::open(kRunList, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw InputError(kRunList, "cannot be opened for reading");
  }
  ::close(fd);
  std::ifstream list(kRunList);
  std::string line;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string entry;
    while (entry.empty()) {
      if (!std::getline(list, line)) {
        throw InputError(kRunList, "end of file where run script " + std::to_string(i + 1) +
                                       " of " + std::to_string(count) + " was expected");
      }
      entry = runListEntry(line);
    }
    if (entry.size() > kEntryLength) {
      entry.resize(kEntryLength);
    }
    ::sleep(static_cast<unsigned>(pauseSeconds));
    showRunScript(entry);
  }
}

void showRunScripts(const std::vector<std::string>& scripts, int pauseSeconds) {
  for (const std::string& script : scripts) {
    ::sleep(static_cast<unsigned>(pauseSeconds));
    showRunScript(script.substr(0, kEntryLength));
  }
}

} // namespace deck
