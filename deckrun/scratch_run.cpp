#include "scratch_run.h"

#include "deck_selection.h"
#include "output_completeness.h"
#include "run_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace deckrun {

namespace {

constexpr std::size_t kLastLines = 5;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

// Removes a file or a whole directory tree; a missing one is fine.
bool removeTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT;
  if (!S_ISDIR(info.st_mode))
    return std::remove(path.c_str()) == 0;
  return nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

void copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in)
    throw RunError(from, "cannot be read");
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  out.close();
  if (!out)
    throw RunError(to, "cannot be written");
}

// The names of the files and folders in a directory, sorted.
std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The end of the run log and of the output the run left in its scratch
// directory: what a failed deck's report shows.
std::vector<std::string> failureLinesOf(const Deck& deck) {
  std::vector<std::string> lines = lastLinesOf(runLogOf(deck.number), kLastLines);
  const std::string output = numberText(deck.number) + ".o";
  const std::vector<std::string> tail =
      lastLinesOf(scratchDirOf(deck.number) + "/" + output, kLastLines);
  if (!tail.empty()) {
    lines.push_back(output + ":");
    lines.insert(lines.end(), tail.begin(), tail.end());
  }
  return lines;
}

DeckOutcome failed(const Deck& deck, const std::string& reason, double seconds) {
  return {
      deck,   DeckOutcome::Result::failed, reason, scratchDirOf(deck.number), failureLinesOf(deck),
      seconds};
}

} // namespace

std::string scratchDirOf(int number) {
  return std::string(kRunnerDir) + "/" + numberText(number);
}

std::string runLogOf(int number) {
  return scratchDirOf(number) + ".log";
}

void makeRunnerDir() {
  if (mkdir(kRunnerDir, 0755) != 0 && errno != EEXIST)
    throw RunError(kRunnerDir, "cannot be created: " + systemMessage(errno));
  struct stat info;
  if (stat(kRunnerDir, &info) != 0 || !S_ISDIR(info.st_mode))
    throw RunError(kRunnerDir, "is in the way: the runner needs a folder of that name");
  char probe[] = "./.deckrun-probe-XXXXXX";
  const int fd = mkstemp(probe);
  if (fd < 0)
    throw RunError(".", "the working directory takes no new files: " + systemMessage(errno));
  close(fd);
  unlink(probe);
}

void prepareScratch(const Deck& deck) {
  const std::string directory = scratchDirOf(deck.number);
  if (!removeTree(directory) || !removeTree(runLogOf(deck.number)))
    throw RunError(directory, "an earlier scratch directory cannot be removed");
  if (mkdir(directory.c_str(), 0755) != 0)
    throw RunError(directory, "cannot be created: " + systemMessage(errno));
  const std::string deckName = numberText(deck.number) + ".i";
  copyFile(deckName, directory + "/" + deckName);
}

ScratchStart scratchStartOf(const Deck& deck, const std::string& workDir,
                            const sigset_t& signalMask) {
  return {scratchDirOf(deck.number), workDir + "/" + runLogOf(deck.number),
          workDir + "/" + deck.script, signalMask};
}

void runInScratch(const ScratchStart& start) {
  setpgid(0, 0);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  sigprocmask(SIG_SETMASK, &start.signalMask, nullptr);
  const int log = open(start.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (log < 0 || nothing < 0 || dup2(nothing, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0)
    _exit(126);
  if (chdir(start.directory.c_str()) != 0) {
    std::fprintf(stderr, "deckrun: %s: %s\n", start.directory.c_str(), std::strerror(errno));
    _exit(126);
  }
  execl("/bin/sh", "sh", start.script.c_str(), static_cast<char*>(nullptr));
  std::fprintf(stderr, "deckrun: /bin/sh: %s\n", std::strerror(errno));
  _exit(127);
}

DeckOutcome finishRun(const Deck& deck, int waitStatus, double seconds) {
  const std::string directory = scratchDirOf(deck.number);
  const std::string number = numberText(deck.number);
  const std::string output = number + ".o";
  if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0)
    return failed(deck, waitStatusText(waitStatus), seconds);
  if (!isCompleteOutput(directory + "/" + output))
    return failed(deck, "exit status 0 without a complete output " + output, seconds);

  // Names that would land on the deck, its run scripts or its output stay in
  // the scratch directory.
  const std::vector<std::string> reserved = {number + ".i", "i", "sh", "bat", "o"};
  std::vector<std::string> left;
  for (const std::string& name : entriesOf(directory)) {
    if (name == output || std::find(reserved.begin(), reserved.end(), name) != reserved.end())
      continue;
    if (std::rename((directory + "/" + name).c_str(), (number + "." + name).c_str()) != 0)
      return failed(deck, "cannot bring back " + name + ": " + systemMessage(errno), seconds);
  }
  // The output comes back last: once it is there, the deck counts as done.
  if (std::rename((directory + "/" + output).c_str(), output.c_str()) != 0)
    return failed(deck, "cannot bring back " + output + ": " + systemMessage(errno), seconds);

  DeckOutcome outcome{deck, DeckOutcome::Result::done, "", "", {}, seconds};
  std::remove((directory + "/" + number + ".i").c_str());
  if (rmdir(directory.c_str()) == 0)
    std::remove(runLogOf(deck.number).c_str());
  else
    outcome.keptScratch = directory;
  return outcome;
}

DeckOutcome stoppedRun(const Deck& deck, double seconds) {
  return {deck,   DeckOutcome::Result::interrupted, "stopped", scratchDirOf(deck.number), {},
          seconds};
}

DeckOutcome endedElsewhere(const Deck& deck, const std::string& reason, double seconds) {
  const std::string output = numberText(deck.number) + ".o";
  if (reason.empty() && isCompleteOutput(output))
    return {deck, DeckOutcome::Result::done, "", "", {}, seconds};
  return failed(deck, reason.empty() ? "no complete output " + output : reason, seconds);
}

std::string waitStatusText(int waitStatus) {
  if (WIFEXITED(waitStatus))
    return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus))
    return "killed by signal " + std::to_string(WTERMSIG(waitStatus)) + " (" +
           strsignal(WTERMSIG(waitStatus)) + ")";
  return "ended with wait status " + std::to_string(waitStatus);
}

std::vector<std::string> lastLinesOf(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::deque<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    if (lines.size() > count)
      lines.pop_front();
  }
  return {lines.begin(), lines.end()};
}

} // namespace deckrun
