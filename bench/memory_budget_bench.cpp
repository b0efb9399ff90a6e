// The memory of whole programs on inputs that once took gigabytes: the
// peak resident size of each process (getrusage of its children), as the
// counter peak_MiB.
//
//   deckcheck and deckplot of 300 nested shells 1 mm apart (the full point
//   locator took 3.5 GB); deckcheck of the default deck beside a planted
//   1 GiB kept locator file (sparse); the MCNP stand-in on a deck with an
//   E card of 10^5 bounds (refused at once).
//
// Targets: 300 shells under 400 MiB in each program; the planted file no
// more than the phantom without it (under 64 MiB); the stand-in under
// 32 MiB.

#include "work_dir.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Runs the command line through the shell and returns the peak resident
// size of its largest process, MiB.
double peakMiB(const std::string& command, int& status) {
  const pid_t child = fork();
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", (command + " >/dev/null 2>&1").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int raw = 0;
  rusage usage{};
  wait4(child, &raw, 0, &usage);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return usage.ru_maxrss / 1024.0; // ru_maxrss in KiB
}

std::string nestedShells(int count) {
  std::string deck = "nested shells\n1 3 -1 -1 imp:p=1\n";
  for (int i = 2; i <= count; ++i)
    deck += std::to_string(i) + " 3 -1 " + std::to_string(i - 1) + " -" + std::to_string(i) +
            " imp:p=1\n";
  deck += std::to_string(count + 1) + " 0 " + std::to_string(count) + " imp:p=0\n\n";
  for (int i = 1; i <= count; ++i)
    deck +=
        std::to_string(i) + " so " + std::to_string(i / 10) + "." + std::to_string(i % 10) + "\n";
  return deck + "\nmode p\n";
}

std::string keptLocatorName() {
  std::string found;
  DIR* listing = opendir(".");
  while (const dirent* entry = readdir(listing))
    if (std::string(entry->d_name).rfind(".quorvelin-locator-", 0) == 0)
      found = entry->d_name;
  closedir(listing);
  return found;
}

// Each iteration in a fresh directory: nothing kept from the one before.
void BM_NestedShells(benchmark::State& state, const std::string& program) {
  double peak = 0;
  for (auto _ : state) {
    testing_support::WorkDir dir;
    testing_support::writeFile("shells.i", nestedShells(300));
    int status = 0;
    peak = std::max(peak, peakMiB(program + " shells.i", status));
    if (status != 0 && status != 1)
      state.SkipWithError("the program failed");
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK_CAPTURE(BM_NestedShells, deckcheck,
                  std::string(DECKCHECK_PATH) + " --no-volumes --max-seconds 0")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_NestedShells, deckplot, std::string(DECKPLOT_PATH) + " --output p.png")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

void BM_PlantedKeptLocator(benchmark::State& state, bool planted) {
  testing_support::WorkDir dir;
  testing_support::writeFile("0001.i", testing_support::readFile(DEFAULT_DECK));
  const std::string check = std::string(DECKCHECK_PATH) + " --no-volumes 0001.i";
  int status = 0;
  peakMiB(check, status); // keeps the locator
  const std::string name = keptLocatorName();
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::system("rm -f .quorvelin-survey-*");
    if (planted && truncate(name.c_str(), off_t{1} << 30) != 0)
      state.SkipWithError("no kept locator to plant over");
    state.ResumeTiming();
    peak = std::max(peak, peakMiB(check, status));
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK_CAPTURE(BM_PlantedKeptLocator, kept, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PlantedKeptLocator, planted_1GiB, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_StandinEnergyBounds(benchmark::State& state) {
  testing_support::WorkDir dir;
  std::string deck = "bins\n1 0 -1 imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\nf4:p 1\ne0";
  for (int i = 1; i <= 100000; ++i)
    deck += " " + std::to_string(i * 1e-4);
  testing_support::writeFile("0001.i", deck + "\nnps 1000\n");
  double peak = 0;
  for (auto _ : state) {
    int status = 0;
    peak = std::max(peak, peakMiB(std::string(MCNP_STANDIN_PATH) + " i=0001.i o=0001.o", status));
    if (status != 1)
      state.SkipWithError("the stand-in took the deck");
  }
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_StandinEnergyBounds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
