#pragma once

// A fresh working directory for a benchmark, entered for the lifetime of the
// object: the control window's default parameter files with a path of
// `positions` points.

#include "deck/deck_numbering.h"
#include "deck/deck_variant.h"
#include "deck/parameter_files.h"
#include "deck/phantommaker.h"
#include "deck/world_box.h"
#include "parameter_set.h"

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace bench {

// Point i of the benchmarks' path.
inline deck::SourcePoint pathPoint(int i) {
  return {-100.0f - 5.0f * static_cast<float>(i % 60), static_cast<float>(i % 7), -80.0f};
}

// Writes `count` decks of the path through the deck writer, as one run.
inline void writeDecks(int count, const deck::DeckVariant& variant) {
  const deck::WorldBox box = deck::worldBoxFor(1.0f);
  deck::DeckNumbering numbering;
  deck::ParameterFiles files;
  for (int i = 0; i < count; ++i) {
    deck::phantommaker(pathPoint(i), box, deck::SourceType::discrete, 0.661f, variant, numbering,
                       files);
  }
}

class BenchDir {
public:
  explicit BenchDir(int positions) {
    char pattern[] = "/tmp/quorvelin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
      std::abort();
    }
    path_ = pattern;
    std::string xs, ys;
    for (int i = 0; i < positions; ++i) {
      const deck::SourcePoint point = pathPoint(i);
      xs += (i ? "\n" : "") + std::to_string(point.x);
      ys += (i ? "\n" : "") + std::to_string(point.y);
    }
    testing_support::writeParameters(
        {{"n.tmp", std::to_string(positions)}, {"x.tmp", xs}, {"y.tmp", ys}});
  }
  // Removed in-process: a forked "rm" would leave the benchmark's memory
  // copy-on-write and charge the page faults to the next iteration.
  ~BenchDir() {
    if (chdir("/tmp") == 0) {
      nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

private:
  static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
  }
  std::string path_;
};

} // namespace bench
