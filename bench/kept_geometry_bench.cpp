// Whole programs on a working directory that keeps what the geometry engine
// built: a 1000 x 1000 pixel deckplot slice of a deck whose point locator
// is kept (and, beside it, the first slice, which builds and keeps it), and
// deckcheck of the 1000 decks of one run after a first check kept its
// survey. Each run is the process, started through the shell.
//
// Targets: the kept slice under 0.1 s for the whole process; deckcheck of
// the 1000 decks under 2 s.

#include "program_run.h"
#include "run_of_decks.h"
#include "work_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const std::string kSlice =
    std::string(DECKPLOT_PATH) + " --scale 5 --extent -100,100,-90,110 --output slice.png 0001.i";

void removeKeptFiles() {
  std::system("rm -f .quorvelin-*");
}

void BM_DeckplotSlice(benchmark::State& state, bool kept) {
  testing_support::WorkDir dir;
  testing_support::writeFile("0001.i", testing_support::readFile(DEFAULT_DECK));
  testing_support::runCommand(kSlice); // keeps the locator
  for (auto _ : state) {
    if (!kept) {
      state.PauseTiming();
      removeKeptFiles();
      state.ResumeTiming();
    }
    if (testing_support::runCommand(kSlice).status != 0)
      state.SkipWithError("deckplot failed");
  }
}
BENCHMARK_CAPTURE(BM_DeckplotSlice, kept_locator, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_DeckplotSlice, first, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// The run's decks as files 0001.i, 0002.i, ...
void writeRun(int count) {
  const std::vector<std::string> decks =
      bench::runOfDecks(testing_support::readFile(DEFAULT_DECK), count);
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.i", i + 1);
    testing_support::writeFile(name, decks[i]);
  }
}

void BM_DeckcheckRunOf1000Kept(benchmark::State& state) {
  testing_support::WorkDir dir;
  writeRun(1000);
  const std::string check = std::string(DECKCHECK_PATH) + " [0-9][0-9][0-9][0-9].i";
  testing_support::runCommand(check); // the first survey, kept
  for (auto _ : state)
    if (testing_support::runCommand(check).status != 0)
      state.SkipWithError("deckcheck found an error");
}
BENCHMARK(BM_DeckcheckRunOf1000Kept)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
