// deckrun on 60 decks whose MCNP (the stand-in) takes 0.5 s each: run with
// --jobs 15 on this machine, beside the ideal of 4 waves of 0.5 s, and as a
// Slurm array on a one-node cluster started here. And the runner's own cost
// per deck: 100 quick decks one at a time through the runner, beside the
// same run scripts started directly, one after another, in a prepared
// directory. And the geometry check of the decks alone, which the runner
// makes beside the first runs.
//
// Targets: --jobs 15 within 1.05x of 2 s in a fresh directory as after a check; the Slurm
// array within 2x of the local run; the runner's overhead under 5 ms a deck.

#include "bench_dir.h"
#include "geometry/threads.h"
#include "geometry_check.h"
#include "slurm_cluster.h"
#include "workdir/run_list.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::unique_ptr<testing_support::SlurmCluster> cluster;

// A working directory with `count` decks whose MCNP is the stand-in.
class Study {
public:
  explicit Study(int count) : dir_(count) {
    testing_support::writeFile("mcnpath.tmp", MCNP_STANDIN_PATH);
    bench::writeDecks(count, deck::fileDrivenVariant());
    std::string runList;
    for (int number = 1; number <= count; ++number)
      runList += workdir::runListLine(numberText(number) + ".sh");
    testing_support::writeFile("sequence.dat", runList);
  }
  static std::string numberText(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
  }

private:
  bench::BenchDir dir_;
};

// Runs a program in `directory` (empty: here) with the stand-in's sleep
// set; returns its exit status.
int run(const std::vector<std::string>& arguments, const std::string& sleep,
        const std::string& directory = "") {
  std::vector<std::string> words = arguments;
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings;
  for (char** entry = environ; *entry != nullptr; ++entry)
    if (std::string(*entry).rfind("MCNP_STANDIN_SLEEP=", 0) != 0 &&
        std::string(*entry).rfind("OMP_NUM_THREADS=", 0) != 0)
      settings.push_back(*entry);
  if (!sleep.empty())
    settings.push_back("MCNP_STANDIN_SLEEP=" + sleep);
  // Each stand-in on one thread: fifteen of them side by side would each
  // spread their model over every core, and a half-second deck would take
  // longer than half a second whatever the runner does.
  settings.push_back("OMP_NUM_THREADS=1");
  std::vector<char*> envp;
  for (std::string& setting : settings)
    envp.push_back(setting.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `checkedBefore`: deckcheck has checked the decks first (as a study does
// between writing and running them) and kept its survey in the directory.
void BM_SleepingDecks(benchmark::State& state, std::vector<std::string> options,
                      bool checkedBefore = false) {
  if (options[0] == "--slurm" && !cluster->ready()) {
    state.SkipWithError(("no Slurm cluster: " + cluster->problem()).c_str());
    return;
  }
  std::vector<std::string> arguments = {DECKRUN_PATH};
  arguments.insert(arguments.end(), options.begin(), options.end());
  for (auto _ : state) {
    state.PauseTiming();
    {
      Study study(60);
      if (checkedBefore)
        run({DECKCHECK_PATH, "0001.i"}, "");
      state.ResumeTiming();
      if (run(arguments, "0.5") != 0)
        state.SkipWithError("the run failed");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

constexpr int kQuickDecks = 100;

void BM_RunnerOneAtATime(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Study study(kQuickDecks);
      state.ResumeTiming();
      if (run({DECKRUN_PATH, "--jobs", "1"}, "") != 0)
        state.SkipWithError("the run failed");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["per_deck"] = benchmark::Counter(
      kQuickDecks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: each run script started with /bin/sh in a directory holding
// its deck, one after another, nothing brought back.
void BM_ScriptsDirectly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Study study(kQuickDecks);
      for (int number = 1; number <= kQuickDecks; ++number) {
        const std::string deck = Study::numberText(number);
        mkdir(("s" + deck).c_str(), 0755);
        std::rename((deck + ".i").c_str(), ("s" + deck + "/" + deck + ".i").c_str());
      }
      char here[4096];
      const std::string workDir = getcwd(here, sizeof here);
      state.ResumeTiming();
      for (int number = 1; number <= kQuickDecks; ++number) {
        const std::string deck = Study::numberText(number);
        run({"/bin/sh", workDir + "/" + deck + ".sh"}, "", "s" + deck);
      }
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["per_deck"] = benchmark::Counter(
      kQuickDecks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The geometry check the runner makes of every deck (beside the first runs):
// `decks` decks, on all cores, as the runner does it; in a fresh directory,
// or (`kept`) after an earlier check kept its survey there.
void BM_GeometryChecks(benchmark::State& state, bool kept) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Study study(count);
      std::vector<deckrun::Deck> decks;
      for (int number = 1; number <= count; ++number)
        decks.push_back({number, Study::numberText(number) + ".sh"});
      if (kept)
        deckrun::geometryChecksOf({decks.front()}, 1);
      state.ResumeTiming();
      const auto failures = deckrun::geometryChecksOf(decks, geometry::usableThreads());
      benchmark::DoNotOptimize(failures.data());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["per_deck"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE(BM_SleepingDecks, local_jobs15, std::vector<std::string>{"--jobs", "15"})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SleepingDecks, local_jobs15_checked_before,
                  std::vector<std::string>{"--jobs", "15"}, true)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SleepingDecks, slurm_array, std::vector<std::string>{"--slurm"})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerOneAtATime)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptsDirectly)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeometryChecks, fresh, false)
    ->ArgName("decks")
    ->Arg(60)
    ->Arg(100)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeometryChecks, kept, true)
    ->ArgName("decks")
    ->Arg(60)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  cluster = std::make_unique<testing_support::SlurmCluster>();
  if (!cluster->ready())
    std::fprintf(stderr, "Slurm array not measured: %s\n", cluster->problem().c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  cluster.reset();
  return 0;
}
