#pragma once

// The end-to-end tests' working directory: real decks with their run
// scripts (MCNP being the stand-in) and the run list, and the runner started
// in it as a process of its own.

#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/world_box.h"
#include "parameter_set.h"
#include "program_run.h"
#include "work_dir.h"
#include "workdir/run_list.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace deckrun_testing {

using namespace testing_support;

// Writes `count` decks, their run scripts NNNN.sh and sequence.dat, as a
// generator run would, into the current directory.
inline void writeStudy(int count) {
  std::string xs, ys;
  for (int i = 0; i < count; ++i) {
    xs += std::to_string(-100 - 10 * i) + "\n";
    ys += "0\n";
  }
  writeParameters({{"n.tmp", std::to_string(count)},
                   {"x.tmp", xs},
                   {"y.tmp", ys},
                   {"mcnpath.tmp", MCNP_STANDIN_PATH}});
  const deck::WorldBox box = deck::worldBoxFor(1.0f);
  deck::DeckNumbering numbering;
  deck::ParameterFiles files;
  std::string runList;
  for (int i = 0; i < count; ++i) {
    const deck::WrittenDeck written =
        deck::phantommaker({-100.0f - 10.0f * i, 0.0f, -80.0f}, box, deck::SourceType::discrete,
                           0.661f, deck::fileDrivenVariant(), numbering, files);
    runList += workdir::runListLine(written.scriptName);
  }
  writeFile("sequence.dat", runList);
}

inline std::string numberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

// The runner running in the current directory, its output going to
// out.txt and err.txt in `outputs` (by default there too).
class Deckrun {
public:
  Deckrun(const std::vector<std::string>& arguments,
          const std::map<std::string, std::string>& environment = {},
          const std::string& outputs = ".")
      : outputs_(outputs) {
    std::vector<std::string> words = {DECKRUN_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string setting = *entry;
      if (environment.count(setting.substr(0, setting.find('='))) == 0)
        settings.push_back(setting);
    }
    for (const auto& [name, value] : environment)
      settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& setting : settings)
      envp.push_back(setting.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string out = outputs_ + "/out.txt", err = outputs_ + "/err.txt";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Deckrun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Deckrun(const Deckrun&) = delete;
  Deckrun& operator=(const Deckrun&) = delete;

  void signal(int number) { kill(pid_, number); }
  pid_t pid() const { return pid_; }
  // Whether it has not ended yet.
  bool running() {
    int status = 0;
    if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = status;
    }
    return !ended_;
  }

  // Waits for the end (at most `seconds`) and returns the exit status (-1
  // when it did not end or was killed) with what it printed.
  ProgramRun wait(double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = status_;
    while (!ended_) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_)
        ended_ = true;
      else if (done < 0 || std::chrono::steady_clock::now() > end)
        break;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int code = ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, readFile(outputs_ + "/out.txt"), readFile(outputs_ + "/err.txt")};
  }

private:
  std::string outputs_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

inline ProgramRun runDeckrun(const std::vector<std::string>& arguments,
                             const std::map<std::string, std::string>& environment = {},
                             const std::string& outputs = ".") {
  Deckrun run(arguments, environment, outputs);
  return run.wait();
}

// Processes whose current directory lies in `folder`: the runs of its
// decks, wherever they were started from.
inline std::vector<int> processesIn(const std::string& folder) {
  std::vector<int> found;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      const int pid = std::atoi(entry->d_name);
      char target[4096];
      const std::string link = std::string("/proc/") + entry->d_name + "/cwd";
      const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
      if (pid > 0 && pid != getpid() && length > 0 &&
          std::string(target, length).rfind(folder, 0) == 0)
        found.push_back(pid);
    }
    closedir(proc);
  }
  return found;
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Waits up to `seconds` for a condition checked every 20 ms.
template <class Condition> bool waitFor(double seconds, Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

} // namespace deckrun_testing
