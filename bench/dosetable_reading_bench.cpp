// Reading MCNP results with the readers of mcnp/: 1000 outputs of 1 MB
// from files, one output of 1 MB in memory (the parsing alone), one output
// of 100 MB streamed from its file, a MCTAL file of 28 tallies of 5000 bins,
// and 1000 outputs read and merged into one result.
//
// Targets: at least 1 GB/s on one core for the 100 MB output, in flat memory
// (peak resident size); MCTAL files at least as fast; 1000 outputs merged in
// under 2 s.

#include "output_text.h"

#include "mcnp/line_reader.h"
#include "mcnp/mctal.h"
#include "mcnp/merge.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Page after page of a long output: the input echo, a cell table with
// numbers, warnings and progress lines, as MCNP prints before its tallies.
std::string fillerOf(std::size_t bytes) {
  std::string filler;
  for (int i = 1; filler.size() < bytes; ++i) {
    char line[160];
    switch (i % 4) {
    case 0:
      std::snprintf(line, sizeof line,
                    "  %6d-       %d 3 -1.04 (-%d %d -5):(-2%d 20 -5) #21  imp:p=1\n", i, i % 60,
                    i % 400, i % 300, i % 13);
      break;
    case 1:
      std::snprintf(line, sizeof line,
                    "    %6d    %6d     %3d  1.04000E+00  %11.5E  %11.5E  %d  1.0000E+00\n", i,
                    i % 70, i % 5, 1e3 / i, 2.5e4 / i, i % 3);
      break;
    case 2:
      std::snprintf(line, sizeof line,
                    " warning.  %d cells have a density of zero. print table %d.\n", i % 7, i % 60);
      break;
    default:
      std::snprintf(line, sizeof line, " master set rendezvous nps = %10d,  work chunks =     4\n",
                    i * 10);
      break;
    }
    filler += line;
  }
  return filler;
}

// The 28 organ tallies of a deck with `energyBins` energy bins each.
std::string talliesText(int energyBins = 20) {
  std::vector<test_outputs::WrittenTally> tallies = test_outputs::organTallies(1.0);
  for (auto& tally : tallies)
    for (auto& bin : tally.bins)
      for (int e = 1; e <= energyBins; ++e)
        bin.energies.push_back({0.05 * e, bin.mean / 20, 0.02});
  return test_outputs::outputText(tallies);
}

// An output of about `bytes`: filler, then the tallies and the end of the run.
std::string outputOf(std::size_t bytes) {
  const std::string tail = talliesText();
  return fillerOf(bytes > tail.size() ? bytes - tail.size() : 0) + tail;
}

constexpr std::size_t kPiece = 1 << 20;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

class OutputDir {
public:
  OutputDir(int count, std::size_t bytes) {
    char pattern[] = "/tmp/quorvelin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
      std::abort();
    path_ = pattern;
    // Written a megabyte at a time, so that a large output is never whole in
    // this process's memory.
    const std::string tail = talliesText();
    const std::size_t fillerBytes = bytes > tail.size() ? bytes - tail.size() : 0;
    const std::string piece = fillerOf(std::min(fillerBytes, kPiece));
    const std::size_t pieces =
        fillerBytes == 0 ? 0 : std::max<std::size_t>(1, fillerBytes / piece.size());
    size_ = pieces * piece.size() + tail.size();
    for (int i = 1; i <= count; ++i) {
      files_.push_back(path_ + "/" + std::to_string(i) + ".o");
      std::ofstream out(files_.back(), std::ios::binary);
      // Each run of the deck with a seed of its own, as independent runs are.
      out << "        2-       rand seed=" << 2 * i + 1 << "\n";
      for (std::size_t p = 0; p < pieces; ++p)
        out << piece;
      out << tail;
    }
  }
  ~OutputDir() { nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }
  OutputDir(const OutputDir&) = delete;
  OutputDir& operator=(const OutputDir&) = delete;
  const std::vector<std::string>& files() const { return files_; }
  const std::string& path() const { return path_; }
  std::size_t size() const { return size_; }

private:
  std::string path_;
  std::vector<std::string> files_;
  std::size_t size_ = 0;
};

constexpr std::size_t kMegabyte = 1 << 20;

void checkFinished(benchmark::State& state, const mcnp::McnpOutput& output) {
  if (!output.finished() || output.tallies.size() != 28)
    state.SkipWithError("the output was not read as a finished run of 28 tallies");
}

void BM_ReadOutputFiles(benchmark::State& state) {
  const OutputDir dir(static_cast<int>(state.range(0)), kMegabyte);
  for (auto _ : state) {
    for (const std::string& file : dir.files()) {
      const mcnp::McnpOutput output = mcnp::readMcnpOutput(file);
      benchmark::DoNotOptimize(output.tallies.data());
      checkFinished(state, output);
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * dir.files().size() * dir.size()));
}

void BM_ParseOutputInMemory(benchmark::State& state) {
  const std::string text = outputOf(kMegabyte);
  for (auto _ : state) {
    const mcnp::McnpOutput output = mcnp::parseMcnpOutput(text, "memory.o");
    benchmark::DoNotOptimize(output.tallies.data());
    checkFinished(state, output);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// An output that is nothing but tally prints: 28 tallies of 1000 energy bins.
void BM_ParseDenseTallies(benchmark::State& state) {
  const std::string text = talliesText(1000);
  for (auto _ : state) {
    const mcnp::McnpOutput output = mcnp::parseMcnpOutput(text, "dense.o");
    benchmark::DoNotOptimize(output.tallies.data());
    checkFinished(state, output);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ReadLargeOutput(benchmark::State& state) {
  const OutputDir dir(1, static_cast<std::size_t>(state.range(0)) * kMegabyte);
  const long before = peakResidentKilobytes();
  for (auto _ : state) {
    const mcnp::McnpOutput output = mcnp::readMcnpOutput(dir.files().front());
    benchmark::DoNotOptimize(output.tallies.data());
    checkFinished(state, output);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dir.size()));
  state.counters["peak_rss_growth_MiB"] =
      static_cast<double>(peakResidentKilobytes() - before) / 1024.0;
  state.counters["peak_rss_MiB"] = static_cast<double>(peakResidentKilobytes()) / 1024.0;
}

// A MCTAL file of the 28 tallies with 5000 energy bins each, from its file.
void BM_ReadMctal(benchmark::State& state) {
  const OutputDir dir(0, 0);
  mcnp::McnpOutput results = mcnp::parseMcnpOutput(talliesText(5000), "dense.o");
  const std::string path = dir.path() + "/dense.mctal";
  {
    std::ofstream out(path, std::ios::binary);
    out << mcnp::mctalText(results, "mcnp6");
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const auto bytes = static_cast<std::int64_t>(in.tellg());
  for (auto _ : state) {
    const mcnp::McnpOutput mctal = mcnp::readMctal(path);
    benchmark::DoNotOptimize(mctal.tallies.data());
    checkFinished(state, mctal);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// 1000 runs of one deck (each its own seed), each a 1 MB output, read from
// their files and merged into one result.
void BM_MergeRuns(benchmark::State& state) {
  const OutputDir dir(static_cast<int>(state.range(0)), kMegabyte);
  for (auto _ : state) {
    std::vector<mcnp::McnpOutput> runs;
    runs.reserve(dir.files().size());
    for (const std::string& file : dir.files())
      runs.push_back(mcnp::readMcnpOutput(file));
    const mcnp::McnpOutput merged = mcnp::mergeRuns(runs);
    benchmark::DoNotOptimize(merged.tallies.data());
    checkFinished(state, merged);
  }
}

// The layouts of the reference of MCNP's prints, each as one output written
// by the output writer: a place slowest, then energy, then time. `filler`
// bytes of input echo go before the tallies, as in a real output.
struct Layout {
  const char* name;
  const char* placeKind;
  int places, energies, times; // 0: no such axis
};

constexpr Layout kLayouts[] = {
    {"energy bins, 28 cells of 20", "cell", 28, 20, 0},
    {"time bins, 20 surfaces of 15", "surface", 20, 0, 15},
    {"energy x time, one shell, 100 x 15", "surface", 1, 100, 15},
    {"energy x time, 30 nested shells, 20 x 15", "surface", 30, 20, 15},
    {"neutron tally, 4000 energy bins", "cell", 1, 4000, 0},
};

std::string boundLabel(int k) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4E", 0.05 * k);
  return text;
}

mcnp::McnpOutput layoutResults(const Layout& layout) {
  mcnp::McnpOutput results;
  results.title = "layout benchmark";
  results.historiesDone = 1000000;
  for (int number : {1, 11}) { // two tallies of the layout
    mcnp::Tally tally;
    tally.number = number;
    tally.type = std::string(layout.placeKind) == "surface" ? 2 : 4;
    tally.placeKind = layout.placeKind;
    tally.particles = "photons";
    tally.checks = std::array<mcnp::Check, 10>{};
    tally.checks->fill(mcnp::Check::passed);
    for (int p = 1; p <= layout.places; ++p) {
      for (int e = 1; e <= std::max(layout.energies, 1) + (layout.energies > 0); ++e) {
        for (int t = 1; t <= std::max(layout.times, 1) + (layout.times > 0); ++t) {
          mcnp::TallyBin bin;
          bin.label = std::to_string(p);
          if (layout.energies > 0)
            bin.energy = e > layout.energies ? "total" : boundLabel(e);
          if (layout.times > 0)
            bin.time = t > layout.times ? "total" : boundLabel(t);
          bin.mean = 1e-6 * p * e + 1e-8 * t;
          bin.relativeError = 0.0123;
          tally.bins.push_back(bin);
        }
      }
    }
    results.tallies.push_back(tally);
  }
  return results;
}

// The layout's output, in memory: with 1 MB of input echo before it (arg 1)
// or nothing but the tally prints (arg 0), beside the floor of splitting
// the same bytes into lines.
void BM_ParseLayout(benchmark::State& state) {
  const Layout& layout = kLayouts[state.range(0)];
  const mcnp::McnpOutput written = layoutResults(layout);
  std::string text = mcnp::outputText(written, "layout bench");
  if (state.range(1) == 1)
    text = text.substr(0, text.find("1tally")) + fillerOf(kMegabyte) +
           text.substr(text.find("1tally"));
  std::size_t bins = 0;
  for (const mcnp::Tally& tally : written.tallies)
    bins += tally.bins.size();
  for (auto _ : state) {
    const mcnp::McnpOutput output = mcnp::parseMcnpOutput(text, "layout.o");
    benchmark::DoNotOptimize(output.tallies.data());
    if (!output.finished() || output.tallies.size() != 2 ||
        output.tallies[0].bins.size() + output.tallies[1].bins.size() != bins)
      state.SkipWithError("the layout was not read whole");
  }
  state.SetLabel(layout.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["bins"] = static_cast<double>(bins);
}

// The floor of BM_ParseLayout: the same text split into lines and each
// line's first byte looked at.
void BM_SplitLayout(benchmark::State& state) {
  const Layout& layout = kLayouts[state.range(0)];
  std::string text = mcnp::outputText(layoutResults(layout), "layout bench");
  if (state.range(1) == 1)
    text = text.substr(0, text.find("1tally")) + fillerOf(kMegabyte) +
           text.substr(text.find("1tally"));
  for (auto _ : state) {
    std::size_t sum = 0;
    mcnp::forEachLineOf(text, [&](std::string_view line) { sum += line.empty() ? 0 : line[0]; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(layout.name);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void layoutArgs(benchmark::internal::Benchmark* b) {
  for (int filler : {0, 1})
    for (int layout = 0; layout < static_cast<int>(std::size(kLayouts)); ++layout)
      b->Args({layout, filler});
}

BENCHMARK(BM_ParseLayout)->Apply(layoutArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLayout)->Apply(layoutArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOutputFiles)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOutputInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDenseTallies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeOutput)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMctal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRuns)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
