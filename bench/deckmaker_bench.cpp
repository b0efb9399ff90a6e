// deckmaker --no-pause beside its I/O floor, in paired runs: for a path of
// n points (10, 100, 1000), a reference run gives the bytes of a run (every
// deck, run script, list, record and the display), and then rounds of one
// deckmaker run and one floor run (deckmaker_floor: the same bytes written
// with the same temporary-file, sync and link or rename pattern, each
// parameter file read once, the decks and scripts synced at once, the
// lists each), in alternating order, each in a fresh working
// directory prepared beforehand with the control window's defaults. Both
// are started as processes and timed from the start to the end of the
// process. Prints the medians and the median of the per-round ratios.
//
// Target: deckmaker within 1.5x of the floor for 10, 100 and 1000 decks.
//
// Usage: deckmaker_bench [ROUNDS] (default 15).
//        deckmaker_bench --prepare DIRECTORY N: only the working directory of
//        a path of N points, for counting a run's system calls by hand
//        (strace -c -f deckmaker --no-pause in it).

#include "bench_dir.h"
#include "parameter_set.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "deckmaker_bench: %s\n", what.c_str());
  std::exit(1);
}

// A working directory holding the parameter files of a path of `count`
// points, as the control window leaves them.
void prepareDirectory(const std::string& path, int count) {
  if (::mkdir(path.c_str(), 0755) != 0 || ::chdir(path.c_str()) != 0)
    fail(path + ": cannot be made");
  std::string xs, ys;
  for (int i = 0; i < count; ++i) {
    const deck::SourcePoint point = bench::pathPoint(i);
    xs += (i ? "\n" : "") + std::to_string(point.x);
    ys += (i ? "\n" : "") + std::to_string(point.y);
  }
  testing_support::writeParameters(
      {{"n.tmp", std::to_string(count)}, {"x.tmp", xs}, {"y.tmp", ys}});
  if (::chdir("..") != 0)
    fail("cannot leave " + path);
}

std::vector<std::string> namesIn(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr)
    fail(path + ": cannot be listed");
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `program` in `directory` with its standard output on `output`;
// returns the seconds from the start to the end of the process.
double timedRun(const std::vector<std::string>& program, const std::string& directory,
                const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  std::vector<std::string> words = program;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    fail(program[0] + ": cannot be started");
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    fail(program[0] + " failed in " + directory);
  return std::chrono::duration<double>(end - start).count();
}

std::string fileText(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
      text.append(block, got);
    std::fclose(file);
  }
  return text;
}

std::string record(const std::string& kind, const std::string& name, const std::string& bytes) {
  return kind + " " + name + " " + std::to_string(bytes.size()) + "\n" + bytes;
}

// The floor's pack from a reference run in `directory`: the parameter files
// read, then every file the run made (the decks and run scripts in the
// order of their numbers, then the lists and the record), then the
// display.
std::string packOf(const std::string& directory, const std::vector<std::string>& inputs,
                   const std::string& display) {
  std::string reads, decks, others;
  for (const std::string& name : namesIn(directory)) {
    const bool input = std::find(inputs.begin(), inputs.end(), name) != inputs.end();
    if (input) {
      reads += record("read", name, "");
      continue;
    }
    const std::string bytes = fileText(directory + "/" + name);
    const bool deck = name.size() == 6 && name.compare(4, 2, ".i") == 0;
    const bool script = name.size() == 7 && name.compare(4, 3, ".sh") == 0;
    if (deck || script)
      decks += record(deck ? "link" : "put", name, bytes);
    else
      others += record("rename", name, bytes);
  }
  return reads + decks + record("syncfs", ".", "") + others + record("show", "-", display);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--prepare") {
    prepareDirectory(argv[2], std::atoi(argv[3]));
    return 0;
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  if (rounds < 1)
    fail("rounds must be 1 or more");
  char pattern[] = "/tmp/quorvelin-deckmaker-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr)
    fail("no temporary directory");
  const std::string root = pattern;
  std::printf("%6s %14s %14s %16s %14s\n", "decks", "deckmaker ms", "floor ms", "ratio of medians",
              "median ratio");
  for (const int count : {10, 100, 1000}) {
    const std::string folder = root + "/" + std::to_string(count);
    if (::mkdir(folder.c_str(), 0755) != 0)
      fail(folder + ": cannot be made");
    const std::string base = folder + "/run";
    const std::string reference = base + "-reference";
    prepareDirectory(reference, count);
    const std::vector<std::string> inputs = namesIn(reference);
    timedRun({DECKMAKER_PATH, "--no-pause"}, reference, base + "-display");
    const std::string pack = base + "-pack";
    if (std::FILE* file = std::fopen(pack.c_str(), "wb")) {
      const std::string bytes = packOf(reference, inputs, fileText(base + "-display"));
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
    std::vector<std::string> directories;
    for (int round = 0; round < 2 * rounds; ++round) {
      directories.push_back(base + "-" + std::to_string(round));
      prepareDirectory(directories.back(), count);
    }
    ::usleep(100'000); // the parameter files were written a moment before the run, not during it
    std::vector<double> made, floor, ratios;
    for (int round = 0; round < rounds; ++round) {
      const std::string& first = directories[2 * static_cast<std::size_t>(round)];
      const std::string& second = directories[2 * static_cast<std::size_t>(round) + 1];
      double deckmaker = 0, io = 0;
      if (round % 2 == 0) {
        deckmaker = timedRun({DECKMAKER_PATH, "--no-pause"}, first);
        io = timedRun({DECKMAKER_FLOOR_PATH, pack}, second);
      } else {
        io = timedRun({DECKMAKER_FLOOR_PATH, pack}, first);
        deckmaker = timedRun({DECKMAKER_PATH, "--no-pause"}, second);
      }
      made.push_back(deckmaker);
      floor.push_back(io);
      ratios.push_back(deckmaker / io);
    }
    std::printf("%6d %14.2f %14.2f %16.2f %14.2f\n", count, 1e3 * median(made), 1e3 * median(floor),
                median(made) / median(floor), median(ratios));
    std::fflush(stdout);
    nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  ::rmdir(root.c_str());
  return 0;
}
