// A deckmaker_mpi job of P processes for n path points, started with
// mpirun in a fresh directory, beside the serial writer producing the same
// n decks in-process (the deck writer called n times with the photon
// options). The job with P = n = 32 also pays for mpirun and MPI start-up;
// the job with n = 0 shows that fixed cost alone.
//
// Target: the job with P = n = 32 within 3x of the serial writer for 32 decks.

#include "bench_dir.h"
#include "deck/deck_variant.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void BM_MpiJob(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  const int positions = static_cast<int>(state.range(1));
  const std::string command = "'" MPIEXEC_PATH "' --allow-run-as-root --oversubscribe -np " +
                              std::to_string(processes) + " '" DECKMAKER_MPI_PATH "'";
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::BenchDir dir(positions);
      state.ResumeTiming();
      if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the job failed");
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void BM_SerialWriter(benchmark::State& state) {
  const int positions = static_cast<int>(state.range(0));
  const deck::DeckVariant variant = deck::photonVariant();
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::BenchDir dir(positions);
      state.ResumeTiming();
      bench::writeDecks(positions, variant);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_MpiJob)
    ->ArgNames({"P", "n"})
    ->Args({32, 32})
    ->Args({32, 0})
    ->Args({32, 320})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialWriter)
    ->ArgName("n")
    ->Arg(32)
    ->Arg(320)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
