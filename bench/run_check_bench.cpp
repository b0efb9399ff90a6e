// What a generator does before its first deck: reading and checking the
// parameter files and values, and checking every source position of the
// path against the phantom's geometry, for paths of n points.
//
// Target: the geometry check costs under 1 ms per path point; the first
// query also builds the geometry engine's search structure, a cost paid
// once per run.

#include "bench_dir.h"
#include "deck/deck_variant.h"
#include "deck/run_check.h"
#include "deck/source_position_check.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RunChecks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::BenchDir dir(count);
  for (auto _ : state) {
    deck::ParameterFiles files;
    const deck::CheckedRun run = deck::checkRun(files, deck::fileDrivenVariant());
    deck::SourceSphereCheck(run).checkPath();
    benchmark::DoNotOptimize(run.inputs.xs.data());
  }
  state.counters["per_point"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_RunChecks)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
