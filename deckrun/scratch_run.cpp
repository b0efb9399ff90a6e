#include "scratch_run.h"

#include "deck_selection.h"
#include "run_error.h"

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"
#include "workdir/output_state.h"
#include "workdir/records.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <iterator>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

void copyDeck(const std::string& from, const std::string& to) {
  try {
    workdir::writeFileAtomically(to, workdir::readInputFile(from, workdir::kDeckLimit));
  } catch (const workdir::FileError& error) {
    throw RunError(error.what());
  }
}

// Notes in the output record how the run of a deck ended, with the hash of
// the deck as it ran (its copy in the scratch directory). Returns what
// kept it from being noted, "" when it was.
std::string recordRun(const Deck& deck, bool done, const std::string& reason) {
  const std::string copy = scratchDirOf(deck.number) + "/" + workdir::deckName(deck.number);
  std::string hash;
  try {
    hash = workdir::deckHash(workdir::readInputFile(copy, workdir::kDeckLimit));
  } catch (const workdir::FileError&) {
    // No copy, no hash: such an output never counts as the current deck's.
  }
  try {
    workdir::recordOutputRun({"", deck.number, hash, done, reason});
  } catch (const workdir::FileError& error) {
    return error.what();
  }
  return "";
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

// A failed run, noted as such in the output record.
DeckOutcome failed(const Deck& deck, std::string reason, double seconds) {
  if (const std::string problem = recordRun(deck, false, reason); !problem.empty())
    reason += "; " + problem;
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
  // Never a link: the runner deletes and writes in its folder.
  struct stat info;
  if (lstat(kRunnerDir, &info) != 0 || !S_ISDIR(info.st_mode))
    throw RunError(kRunnerDir, S_ISLNK(info.st_mode)
                                   ? "is a symbolic link: the runner does not use a folder "
                                     "reached through a link"
                                   : "is in the way: the runner needs a folder of that name");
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
  const std::string deckName = workdir::deckName(deck.number);
  copyDeck(deckName, directory + "/" + deckName);
}

pid_t startInScratch(const Deck& deck, const std::string& workDir, const sigset_t& signalMask) {
  const std::string directory = scratchDirOf(deck.number);
  const std::string log = workDir + "/" + runLogOf(deck.number);
  std::string script = workDir + "/" + deck.script;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD})
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &signalMask);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char shell[] = "sh";
  char* argv[] = {shell, script.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0)
    throw RunError(deck.script, "cannot be started with /bin/sh: " + systemMessage(error));
  return pid;
}

DeckOutcome finishRun(const Deck& deck, int waitStatus, double seconds) {
  const std::string directory = scratchDirOf(deck.number);
  const std::string number = numberText(deck.number);
  const std::string output = number + ".o";
  if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0)
    return failed(deck, waitStatusText(waitStatus), seconds);
  if (!workdir::isCompleteOutput(directory + "/" + output))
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
  // The run is noted before its output comes back, and the output comes
  // back last: once it is there, the deck counts as done.
  if (const std::string problem = recordRun(deck, true, ""); !problem.empty())
    return failed(deck, problem, seconds);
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
  // Judged by the one rule a plain run uses, so that both always agree; the
  // task ran the deck itself and noted how it ended.
  const workdir::OutputVerdict verdict =
      workdir::outputVerdict(deck.number, workdir::OutputRecord::read());
  if (reason.empty() && verdict.done)
    return {deck, DeckOutcome::Result::done, "", "", {}, seconds};
  return {deck,
          DeckOutcome::Result::failed,
          reason.empty() ? verdict.reason : reason,
          scratchDirOf(deck.number),
          failureLinesOf(deck),
          seconds};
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
  // Only the end of the file is read, and only from a regular file: a log
  // or output may be huge, or something planted that would never end.
  constexpr std::size_t kTail = 1 << 16;
  std::string text;
  bool fromStart = true;
  try {
    workdir::InputFile file(path, workdir::kOutputLimit);
    if (file.size() > kTail) {
      fromStart = false;
      if (lseek(file.fd(), static_cast<off_t>(file.size() - kTail), SEEK_SET) < 0)
        return {};
    }
    std::string buffer(kTail, '\0');
    for (std::string_view block = file.read(buffer); !block.empty() && text.size() < 4 * kTail;
         block = file.read(buffer))
      text.append(block);
  } catch (const workdir::FileError&) {
    return {};
  }
  std::deque<std::string> lines;
  std::size_t start = 0;
  if (!fromStart) // the first line is cut
    start = text.find('\n') == std::string::npos ? text.size() : text.find('\n') + 1;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (lines.size() > count)
      lines.pop_front();
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return {lines.begin(), lines.end()};
}

} // namespace deckrun
