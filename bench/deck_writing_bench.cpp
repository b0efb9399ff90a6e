// Writing n decks through the deck writer into an empty directory, beside
// the I/O floor: the same bytes written with plain buffered writes.
//
// Targets: the cost per deck at n = 1000 stays within 1.5x of n = 10 (the
// number search must not make a run quadratic), and the deck writer stays
// within 2x of the floor.

#include "bench_dir.h"
#include "deck/deck_variant.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string slurp(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void setDeckCounter(benchmark::State& state, int count) {
  state.counters["per_deck"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DeckWriter(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::BenchDir dir(0);
      state.ResumeTiming();
      bench::writeDecks(count, deck::fileDrivenVariant());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  setDeckCounter(state, count);
}

// The same files, the bytes known in advance: fopen, fwrite, fclose.
void BM_IoFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::string deckText, scriptText;
  {
    bench::BenchDir dir(0);
    bench::writeDecks(1, deck::fileDrivenVariant());
    deckText = slurp("0001.i");
    scriptText = slurp("0001.sh");
  }
  for (auto _ : state) {
    state.PauseTiming();
    {
      bench::BenchDir dir(0);
      state.ResumeTiming();
      for (int i = 1; i <= count; ++i) {
        char name[16];
        for (const auto& [suffix, text] :
             {std::make_pair(".sh", &scriptText), std::make_pair(".i", &deckText)}) {
          std::snprintf(name, sizeof name, "%04d%s", i, suffix);
          std::FILE* file = std::fopen(name, "w");
          std::fwrite(text->data(), 1, text->size(), file);
          std::fclose(file);
        }
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  setDeckCounter(state, count);
}

BENCHMARK(BM_DeckWriter)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IoFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
