#pragma once

// The history loop: analog photon histories (weight as the source gives it,
// never changed), each drawing from its own random stream (the seed and its
// history number), run by threads over blocks of a fixed number of
// histories; the blocks' sums are added in history order, so any thread
// count gives the same result to the last bit.
//
// A history: the source particle and every photon its collisions make
// (kept in a bank and run in the same history) are followed from collision
// to collision until absorbed, below the 1 keV cutoff (the rest deposited
// where it is), or in a cell of importance 0. A photon that finds no cell
// is lost: counted, with its position, and ended.

#include "geometry/vec3.h"
#include "transport/problem.h"
#include "transport/tally_statistics.h"

#include <cstdint>
#include <vector>

namespace transport {

// The sums of one bin's per-history scores.
using BinSums = ScoreMoments;

// What print table 126 shows of one cell.
struct CellActivity {
  long long entering = 0;   // tracks entering (source tracks starting in it included)
  long long population = 0; // tracks in it for the first time
  long long collisions = 0;
  double collisionWeight = 0; // sum of the weights at the collisions
  double enteringEnergy = 0;  // sum of w E of the tracks entering
  double enteringWeight = 0;  // sum of w of the tracks entering
  double flux = 0;            // sum of w l
  double fluxEnergy = 0;      // sum of w l E
  double fluxWeight = 0;      // sum of w^2 l (average track weight: fluxWeight / flux)
  double fluxMfp = 0;         // sum of w l / Sigma_t (0 in void)
  void add(const CellActivity& other);
};

struct LostParticle {
  long long history = 0;
  geometry::Vec3 position, direction;
  int cell = 0; // the number of the cell it left, 0: at the source
};

// The energy of the histories: what the source gave and where it went.
struct EnergyBalance {
  double source = 0, deposited = 0, escaped = 0, cutoff = 0, lost = 0;
  double largestImbalance = 0; // of one history: |source - the rest| / source
};

// The score of the fluctuation chart's bin at a point of the run.
struct ChartPoint {
  long long histories = 0;
  BinSums sums;
};

struct RunResult {
  long long firstHistory = 1;
  long long histories = 0;
  std::vector<BinSums> bins; // every tally's bins, as Tallies numbers them
  // Per tally: the chart's bin (flat index) and its points.
  std::vector<std::size_t> chartBin;
  std::vector<std::vector<ChartPoint>> chart;
  // Per tally: the chart bin's nonzero history scores (for the pdf slope).
  std::vector<ScoreHistogram> scoreHistogram;
  std::vector<CellActivity> cells;
  long long lostCount = 0;
  std::vector<LostParticle> lost; // the first ten
  EnergyBalance energy;
  bool stopped = false;     // ended early for too many lost particles
  double seconds = 0;       // of the run, on the clock
  double threadSeconds = 0; // the threads' processor time on the histories (for the FOM)
  int threads = 1;
};

// Runs `count` histories from history number `first` on `threads` threads.
// With `lostLimit` of 0 or more the run stops early once more particles
// than that are lost, counted block by block in history order: the result
// holds the blocks up to the one that passed the limit, whatever the
// number of threads (RunResult::stopped).
RunResult runHistories(const Problem& problem, long long first, long long count, int threads,
                       long long lostLimit = -1);

// The lost particles a run of `histories` may have: five per million, at
// least five.
long long allowedLost(long long histories);

// The histories per block: the unit of work of a thread and of the merge.
constexpr long long kBlockHistories = 1000;

} // namespace transport
