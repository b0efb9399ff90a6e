// The photon transport's speed: histories per second per core of the
// aluminium-shell deck (a 1.332 MeV point source in a 5-10 cm shell of
// 2.7 g/cm3 with F1, F2, F4, F5, F6 and F8) on one thread, with its F4
// figure of merit; and of the default phantom deck (28 tallies, 0.661 MeV)
// on 1, 2, 4, ... threads, whose per-core rate against one thread's is the
// parallel efficiency. The figure of merit counts the thread's processor
// time, as the output's does.

#include "transport/problem.h"
#include "transport/run.h"
#include "workdir/input_file.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

namespace {

const char* const kShellDeck = "aluminium shell\n"
                               "1 0 -1 imp:p=1\n2 1 -2.7 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n"
                               "4 0 3 imp:p=0\n\n"
                               "1 so 5\n2 so 10\n3 so 30\n\n"
                               "mode p\nm1 13027 1\nsdef par=2 pos 0 0 0 erg 1.332\n"
                               "f1:p 2\nf2:p 2\nf4:p 2\nf5:p 20 0 0 0.5\nf6:p 2\nf8:p 2\n"
                               "e8 0 1e-5 0.1 0.5 1 1.4\nnps 1000000\n";

void reportRate(benchmark::State& state, long long histories, int threads) {
  state.counters["histories_per_s_per_core"] =
      benchmark::Counter(static_cast<double>(histories) / threads, benchmark::Counter::kIsRate);
}

void BM_AluminiumShell(benchmark::State& state) {
  const transport::Problem problem = transport::parseProblem(kShellDeck, "shell.i");
  const long long histories = state.range(0);
  double fom = 0;
  for (auto _ : state) {
    const transport::RunResult run = transport::runHistories(problem, 1, histories, 1);
    const transport::BinSums& f4 = run.bins[problem.tallies->definitions()[2].offset];
    const double n = static_cast<double>(histories);
    const double r2 = f4.s2 / (f4.s1 * f4.s1) - 1 / n;
    fom = 1 / (r2 * run.threadSeconds / 60);
    benchmark::DoNotOptimize(run.bins.data());
  }
  reportRate(state, histories * state.iterations(), 1);
  state.counters["f4_fom"] = fom;
}
BENCHMARK(BM_AluminiumShell)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultPhantom(benchmark::State& state) {
  const transport::Problem problem = transport::parseProblem(
      workdir::readInputFile(DEFAULT_DECK, workdir::kDeckLimit), "default.i");
  const int threads = static_cast<int>(state.range(0));
  const long long histories = 100000LL * threads;
  for (auto _ : state) {
    const transport::RunResult run = transport::runHistories(problem, 1, histories, threads);
    benchmark::DoNotOptimize(run.bins.data());
  }
  reportRate(state, histories * state.iterations(), threads);
}
BENCHMARK(BM_DefaultPhantom)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
