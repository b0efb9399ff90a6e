// A deckmaker_mpi job of P processes for n path points, started with
// mpirun in a fresh directory, beside the serial writer producing the same
// n decks in-process (the deck writer called n times with the photon
// options). The job with P = n = 32 also pays for mpirun and MPI start-up;
// the job with n = 0 shows that fixed cost alone.
//
// Target: the job with P = n = 32 within 3x of the serial writer for 32 decks.

#include "deck/deck_numbering.h"
#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/world_box.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Path point i of the benchmark's path.
deck::SourcePoint pathPoint(int i) {
  return {-100.0f - 5.0f * static_cast<float>(i), static_cast<float>(i % 7), -80.0f};
}

// A fresh directory holding the parameter files as the control window writes
// them (no final line feed) with a path of `count` points, entered for the
// lifetime of the object.
class BenchDir {
public:
  explicit BenchDir(int count) {
    char pattern[] = "/tmp/quorvelin-mpi-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
      std::abort();
    }
    path_ = pattern;
    std::string xs, ys;
    for (int i = 0; i < count; ++i) {
      const deck::SourcePoint point = pathPoint(i);
      xs += (i ? "\n" : "") + std::to_string(point.x);
      ys += (i ? "\n" : "") + std::to_string(point.y);
    }
    const std::pair<const char*, std::string> files[] = {
        {"stype.tmp", "1"},
        {"energy.tmp", "0.661"},
        {"part.tmp", "photon"},
        {"smat.tmp", "55137 1.0"},
        {"sden.tmp", "1.87"},
        {"r.tmp", "1"},
        {"mode.tmp", "p"},
        {"tally.tmp", "p"},
        {"imp.tmp", "p"},
        {"n.tmp", std::to_string(count)},
        {"x.tmp", xs},
        {"y.tmp", ys},
        {"z.tmp", "-80"},
        {"nps.tmp", "1000000"},
        {"mcnpath.tmp", "/bin/mcnp5"},
        {"matx.tmp", "at%"},
    };
    for (const auto& [name, content] : files) {
      std::ofstream(name) << content;
    }
  }
  ~BenchDir() {
    if (chdir("/tmp") == 0) {
      std::system(("rm -rf '" + path_ + "'").c_str());
    }
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

private:
  std::string path_;
};

void BM_MpiJob(benchmark::State& state) {
  const int processes = static_cast<int>(state.range(0));
  const int positions = static_cast<int>(state.range(1));
  const std::string command = "'" MPIEXEC_PATH "' --allow-run-as-root --oversubscribe -np " +
                              std::to_string(processes) + " '" DECKMAKER_MPI_PATH "'";
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchDir dir(positions);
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
  const deck::WorldBox box = deck::worldBoxFor(1.0f);
  for (auto _ : state) {
    state.PauseTiming();
    {
      BenchDir dir(positions);
      state.ResumeTiming();
      deck::DeckNumbering numbering;
      deck::ParameterFiles files;
      float radius = 1.0f;
      for (int i = 0; i < positions; ++i) {
        benchmark::DoNotOptimize(deck::phantommaker(pathPoint(i), radius, box,
                                                    deck::SourceType::discrete, 0.661f, variant,
                                                    numbering, files));
      }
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
