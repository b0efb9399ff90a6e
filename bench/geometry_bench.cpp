// The geometry engine on the default deck: point classification on one core
// and on all usable cores, the point locator built (1 thread, all) and read
// back from its kept file, the source-sphere check of one path point, all
// cell volumes to 0.1 %, and deckcheck's work on a run of 1000 decks (with
// the survey in memory, and kept in the working directory by an earlier
// program).
//
// Targets: at least 6 million points a second per core, and all cores at
// 80 % of one core's rate each or better; a source-sphere check under 1 ms;
// every cell of at least 10 cm3 measured to 0.1 % (one sigma) in under
// 10 s; 1000 decks of one run checked in under 2 s after a kept first
// survey; the whole check of 300 nested shells, with and without a chain
// of 300 "#n", well within the check's 60 s budget.

#include "run_of_decks.h"

#include "deck/phantom.h"
#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"
#include "geometry/point_query.h"
#include "geometry/source_sphere.h"
#include "geometry/threads.h"
#include "geometry/volume.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <omp.h>
#include <random>
#include <sys/resource.h>

namespace {

std::string defaultText() {
  std::ifstream in(DEFAULT_DECK, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const geometry::Model& defaultModel() {
  static const geometry::Model model = [] {
    geometry::Model m = geometry::parseDeck(defaultText(), "default.i");
    geometry::cellsAt(m, geometry::Vec3{0, 0, 0}); // builds the point locator
    return m;
  }();
  return model;
}

// Points spread over the body's box (the air around it included).
std::vector<geometry::Vec3> bodyPoints(std::size_t count) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> x(-22, 22), y(-12, 12), z(-82, 100);
  std::vector<geometry::Vec3> points(count);
  for (geometry::Vec3& p : points)
    p = {x(random), y(random), z(random)};
  return points;
}

// The CPU time of all the process's threads so far (s).
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Points are classified batch after batch into the same buffers (no
// allocation in the loop), one batch of a million points per thread.
void BM_CellsAtOneCore(benchmark::State& state) {
  const geometry::Model& model = defaultModel();
  const std::vector<geometry::Vec3> points = bodyPoints(1 << 20);
  geometry::PointCells cells;
  std::size_t held = 0;
  for (auto _ : state) {
    geometry::classifyPoints(model, points, cells);
    held += cells.cells.size();
  }
  benchmark::DoNotOptimize(held);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}
BENCHMARK(BM_CellsAtOneCore)->Unit(benchmark::kMillisecond);

void BM_CellsAtAllCores(benchmark::State& state) {
  const geometry::Model& model = defaultModel();
  const int threads = geometry::usableThreads();
  std::vector<std::vector<geometry::Vec3>> parts(threads);
  std::vector<geometry::PointCells> cells(threads);
  std::vector<std::size_t> held(threads, 0);
#pragma omp parallel num_threads(threads)
  parts[omp_get_thread_num()] = bodyPoints(1 << 20); // each thread's memory its own
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
#pragma omp parallel num_threads(threads)
    {
      const int t = omp_get_thread_num();
      geometry::classifyPoints(model, parts[t], cells[t]);
      held[t] += cells[t].cells.size();
    }
  }
  const double cpu = processCpuSeconds() - cpuBefore;
  const std::size_t total = parts.size() * parts[0].size();
  benchmark::DoNotOptimize(held.data());
  state.counters["threads"] = threads;
  // Points per second of CPU the threads got: beside one core's rate, what
  // running side by side costs each thread, whatever else shares the
  // machine.
  state.counters["per_cpu_second"] = double(state.iterations()) * double(total) / cpu;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * total));
}
BENCHMARK(BM_CellsAtAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The point locator of the default deck built on 1 thread and on all
// usable ones, and read back from its kept file instead.
void BM_BuildLocator(benchmark::State& state) {
  const geometry::Model& model = defaultModel();
  const int threads = state.range(0) == 0 ? geometry::usableThreads() : 1;
  const int before = omp_get_max_threads();
  omp_set_num_threads(threads);
  for (auto _ : state) {
    const geometry::Model fresh = model; // a copy starts without its locator
    geometry::cellsAt(fresh, geometry::Vec3{0, 0, 0});
  }
  omp_set_num_threads(before);
  state.counters["threads"] = threads;
}
BENCHMARK(BM_BuildLocator)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadKeptLocator(benchmark::State& state) {
  char directory[] = "/tmp/quorvelin-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr)
    std::abort();
  geometry::Model kept = defaultModel();
  kept.cacheDirectory = directory;
  geometry::cellsAt(kept, geometry::Vec3{0, 0, 0});
  geometry::keepLocator(kept);
  for (auto _ : state) {
    geometry::Model fresh = kept;
    geometry::cellsAt(fresh, geometry::Vec3{0, 0, 0});
    if (!fresh.locator.kept())
      state.SkipWithError("the kept locator was not read");
  }
  std::system(("rm -rf " + std::string(directory)).c_str());
}
BENCHMARK(BM_ReadKeptLocator)->Unit(benchmark::kMillisecond)->UseRealTime();

// Path points around the body, near it and far from it (radius 1 cm).
void BM_SourceSphereReach(benchmark::State& state) {
  const geometry::Model& model = defaultModel();
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> angle(0, 6.283185307179586), gap(-0.5, 3);
  std::uniform_real_distribution<double> z(-80, 95);
  std::vector<geometry::Vec3> centres;
  for (int i = 0; i < 1000; ++i) {
    const double a = angle(random), g = gap(random);
    centres.push_back({(20 + g + 1) * std::cos(a), (10 + g + 1) * std::sin(a), z(random)});
  }
  std::size_t i = 0, reached = 0;
  for (auto _ : state)
    reached += geometry::sourceSphereReach(model, {centres[i++ % centres.size()], 1},
                                           deck::sourceSphereCells())
                   .cells.size();
  benchmark::DoNotOptimize(reached);
}
BENCHMARK(BM_SourceSphereReach)->Unit(benchmark::kMicrosecond);

void BM_AllVolumes(benchmark::State& state) {
  const geometry::Model& model = defaultModel();
  geometry::VolumeOptions options;
  options.relativeError = 1e-3;
  options.absoluteError = 1e-3 * 10; // cells under 10 cm3: 0.01 cm3
  double worst = 0;
  for (auto _ : state) {
    for (const auto& v : geometry::measureVolumes(model, options))
      if (v && v->volume >= 10)
        worst = std::max(worst, v->sigma / v->volume);
  }
  state.counters["worst_relative_sigma"] = worst;
  state.counters["threads"] = geometry::usableThreads();
}
BENCHMARK(BM_AllVolumes)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// 1000 decks of one run (the source sphere moving along a path), checked as
// deckcheck checks them; the first deck's survey is made before the clock.
void BM_CheckRunOf1000Decks(benchmark::State& state) {
  const std::vector<std::string> decks = bench::runOfDecks(defaultText(), 1000);
  geometry::SurveyCache surveys;
  geometry::CheckOptions options;
  options.surveys = &surveys;
  options.sourceCell = deck::kSourceCell;
  options.sourceSphereCells = deck::sourceSphereCells();
  geometry::checkDeck(geometry::parseDeck(decks[0], "0001.i"), options);
  int errors = 0;
  for (auto _ : state)
    for (const std::string& deck : decks)
      errors += geometry::checkDeck(geometry::parseDeck(deck, "deck.i"), options).hasErrors();
  state.counters["decks_with_errors"] = errors;
  state.counters["surveys"] = static_cast<double>(surveys.size());
}
BENCHMARK(BM_CheckRunOf1000Decks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same run checked by a later program: its survey kept in the working
// directory by the first check, read back once per run (a fresh in-memory
// cache each time, as in a new deckcheck process).
void BM_CheckRunOf1000DecksKept(benchmark::State& state) {
  const std::vector<std::string> decks = bench::runOfDecks(defaultText(), 1000);
  char directory[] = "/tmp/quorvelin-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr)
    std::abort();
  geometry::CheckOptions options;
  options.sourceCell = deck::kSourceCell;
  options.sourceSphereCells = deck::sourceSphereCells();
  options.cacheDirectory = directory;
  geometry::checkDeck(geometry::parseDeck(decks[0], "0001.i"), options); // the first survey
  int errors = 0;
  for (auto _ : state) {
    geometry::SurveyCache surveys;
    options.surveys = &surveys;
    for (const std::string& deck : decks)
      errors += geometry::checkDeck(geometry::parseDeck(deck, "deck.i"), options).hasErrors();
  }
  state.counters["decks_with_errors"] = errors;
  std::system(("rm -rf " + std::string(directory)).c_str());
}
BENCHMARK(BM_CheckRunOf1000DecksKept)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decks the check must finish well within its 60 s: 300 spheres of radius
// 1 to 300 cm nested in shells, each shell its two spheres (arg 0) or its
// two spheres and "#n" of the shell inside it, a chain of 300 complements
// (arg 1). The whole check, volumes to 0.2 % and the gap search, as
// deckcheck runs it with the default budget.
std::string nestedShells(int count, bool chain) {
  std::string cells = "1 0 -1 imp:p=1\n", surfaces = "1 so 1\n";
  for (int k = 2; k <= count; ++k) {
    cells += std::to_string(k) + " 0 -" + std::to_string(k) + " " + std::to_string(k - 1) +
             (chain ? " #" + std::to_string(k - 1) : std::string()) + " imp:p=1\n";
    surfaces += std::to_string(k) + " so " + std::to_string(k) + "\n";
  }
  cells += std::to_string(count + 1) + " 0 " + std::to_string(count) + " imp:p=0\n";
  return "nested shells\n" + cells + "\n" + surfaces + "\nmode p\n";
}

void BM_CheckNestedShells(benchmark::State& state) {
  const std::string text = nestedShells(300, state.range(0) == 1);
  geometry::CheckOptions options;
  options.sourceCell = deck::kSourceCell;
  options.sourceSphereCells = deck::sourceSphereCells();
  int unfinished = 0;
  for (auto _ : state)
    for (const geometry::Finding& f :
         geometry::checkDeck(geometry::parseDeck(text, "shells.i"), options).findings)
      unfinished += f.kind == "unfinished";
  state.counters["unfinished"] = unfinished;
}
BENCHMARK(BM_CheckNestedShells)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
