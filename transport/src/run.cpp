/*
 * Runs a range of photon histories on several threads and returns their summed results.
 * runHistories cuts the range into blocks of kBlockHistories and hands them to one Worker per
 * thread. A worker samples a source photon, follows it and its secondaries through flights,
 * collisions and crossings, and gathers the scores in a BlockResult. Blocks are merged under a
 * lock in history order, because floating-point sums depend on the order of addition. The seed and
 * the history number alone set the random stream, so a history does not depend on the thread that
 * runs it.
 */
#include "transport/run.h"

#include "geometry/tracking.h"
#include "point_detector.h"
#include "transport/collision.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <mutex>
#include <omp.h>

namespace transport {

namespace {

using geometry::Vec3;

// The speed of light in cm per shake (1e-8 s): a flight of 299.792458 cm adds 1 to a photon's
// time.
constexpr double kCmPerShake = 299.792458;

// A photon in flight or waiting in the bank. It keeps the source weight throughout: follow never
// assigns a new one, and secondaries copy it.
struct Photon {
  Vec3 position, direction;
  double energy = 0, weight = 1, time = 0;
  int cell = -1;
  int surface = -1; // the surface it stands on (just crossed), -1: none
  bool collided = false;
};

// The sums of one block of histories: only the bins scored are kept.
struct BlockResult {
  std::vector<std::pair<std::size_t, BinSums>> bins; // by increasing bin
  // Each nonzero score of a chart bin: tally * ScoreHistogram::kBins + its
  // histogram bin (a whole histogram per tally and block would be most of
  // a block's memory).
  std::vector<std::uint32_t> histogramHits;
  std::vector<CellActivity> cells;
  long long lostCount = 0;
  std::vector<LostParticle> lost;
  EnergyBalance energy;
  double seconds = 0; // the processor time its thread spent on it
};

// The processor time of the calling thread (s): what a block cost, whatever
// else the machine runs.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// What one thread keeps between the histories of its blocks.
class Worker {
public:
  // Members are built in the order of their declaration, not of this list: tallies_ has to stay
  // declared ahead of scores_, sums_, scored_ and chartOf_, whose initialisers read it.
  Worker(const Problem& problem, const geometry::Tracker& tracker)
      : problem_(problem), tracker_(tracker), tallies_(*problem.tallies), scores_(tallies_),
        detectors_(problem, tracker), sums_(tallies_.binCount()), scored_(tallies_.binCount(), 0),
        seenCell_(problem.model.cells.size(), 0), chartOf_(tallies_.binCount(), -1) {
    const auto& definitions = tallies_.definitions();
    for (std::size_t t = 0; t < definitions.size(); ++t)
      chartOf_[chartBin(definitions[t])] = static_cast<int>(t);
  }

  // The bin of the first place and part and of the last energy and time bins. runHistories
  // computes the same index for RunResult::chartBin; if the two differed, chart and score
  // histogram would describe different bins.
  static std::size_t chartBin(const TallyDefinition& tally) {
    return tally.offset + tally.bin(0, 0, tally.energyBins() - 1, tally.timeBins() - 1);
  }

  BlockResult runBlock(long long first, long long count) {
    const double started = threadSeconds();
    BlockResult block;
    block.cells.assign(problem_.model.cells.size(), CellActivity{});
    // cells_ and result_ point into the local block, so the private methods that use them may run
    // only during a runBlock call.
    cells_ = &block.cells;
    result_ = &block;
    for (long long h = first; h < first + count; ++h)
      runHistory(h);
    // Moves the sums out and resets just the bins that scored, which leaves the dense arrays zero
    // for the next block without a pass over every bin.
    for (std::size_t bin : scoredList_) {
      block.bins.emplace_back(bin, sums_[bin]);
      sums_[bin] = BinSums{};
      scored_[bin] = 0;
    }
    std::sort(block.bins.begin(), block.bins.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    scoredList_.clear();
    block.seconds = threadSeconds() - started;
    return block;
  }

private:
  void runHistory(long long history) {
    RandomStream random(problem_.seed, static_cast<std::uint64_t>(history));
    const SourceParticle start = problem_.source->sample(random, problem_.model);
    history_ = history;
    balance_ = EnergyBalance{};
    balance_.source = start.energy * start.weight;
    scores_.setSourceWeight(start.weight);
    ++track_;

    Photon photon;
    photon.position = start.position;
    photon.direction = start.direction;
    photon.energy = start.energy;
    photon.weight = start.weight;
    // A source without a cell gives a negative one, and the tracker looks it up. If it finds none
    // either, the history ends as lost, with cell number 0.
    photon.cell = start.cell >= 0 ? start.cell : tracker_.cellAt(start.position);
    if (photon.cell < 0) {
      lose(photon, 0);
    } else {
      detectors_.source(photon.position, photon.cell, photon.energy, photon.weight, scores_);
      bank_.clear();
      bank_.push_back(photon);
      while (!bank_.empty()) {
        // A copy, because follow pushes onto bank_ and may move its storage. The bank works as a
        // stack: the newest secondary is followed first.
        Photon next = bank_.back();
        bank_.pop_back();
        follow(next, random);
      }
    }
    scores_.finish([this](std::size_t bin, double score) {
      if (!scored_[bin]) {
        scored_[bin] = 1;
        scoredList_.push_back(bin);
      }
      sums_[bin].add(score);
      const int tally = chartOf_[bin];
      if (tally >= 0 && score > 0)
        result_->histogramHits.push_back(static_cast<std::uint32_t>(tally * ScoreHistogram::kBins +
                                                                    ScoreHistogram::binOf(score)));
    });
    EnergyBalance& total = result_->energy;
    total.source += balance_.source;
    total.deposited += balance_.deposited;
    total.escaped += balance_.escaped;
    total.cutoff += balance_.cutoff;
    total.lost += balance_.lost;
    if (balance_.source > 0) {
      // The source energy must reappear in these four sums. With 2 MeV started, 1.5 deposited and
      // 0.4 escaped, the imbalance is 0.1 / 2 = 0.05. The test above keeps a source energy of 0
      // out of the division.
      const double rest = balance_.deposited + balance_.escaped + balance_.cutoff + balance_.lost;
      total.largestImbalance =
          std::max(total.largestImbalance, std::abs(balance_.source - rest) / balance_.source);
    }
  }

  void lose(const Photon& photon, int cellNumber) {
    ++result_->lostCount;
    balance_.lost += photon.energy * photon.weight;
    // Ten per block are enough: addBlock keeps the first ten of the run, and none of those can
    // come after the first ten of its own block.
    if (result_->lost.size() < 10)
      result_->lost.push_back({history_, photon.position, photon.direction, cellNumber});
  }

  void enter(Photon& photon) {
    CellActivity& activity = (*cells_)[photon.cell];
    ++activity.entering;
    activity.enteringEnergy += photon.weight * photon.energy;
    activity.enteringWeight += photon.weight;
    // population counts a photon once per cell, entering counts each entry: a photon passing
    // through cells A, B and A again adds 2 to A's entering and 1 to its population.
    if (seenCell_[photon.cell] != track_) {
      seenCell_[photon.cell] = track_;
      ++activity.population;
    }
    scores_.touch(photon.cell);
  }

  // Follows one photon until it ends; its collisions' secondaries go to the
  // bank.
  void follow(Photon& photon, RandomStream& random) {
    // A new track number makes the marks of earlier photons in seenCell_ stale without clearing
    // the vector. It is above 0 here, so the initial 0 never matches.
    ++track_;
    if (problem_.cellKills[photon.cell]) {
      balance_.escaped += photon.energy * photon.weight;
      return;
    }
    enter(photon);
    for (;;) {
      // The remaining energy is deposited on the spot. The balance books it under cutoff and not
      // under deposited, so it is counted once.
      if (photon.energy < energyCutoff) {
        balance_.cutoff += photon.energy * photon.weight;
        scores_.deposit(photon.cell, photon.energy);
        return;
      }
      // A cell without a table keeps sigma at 0: the collision distance is infinite and the flight
      // can end only at a boundary.
      const int tableIndex = problem_.cellTable[photon.cell];
      const CrossSectionTable* table =
          tableIndex >= 0 ? problem_.tables[tableIndex].get() : nullptr;
      CrossSectionTable::Point point{};
      double sigma = 0;
      if (table) {
        point = table->locate(photon.energy);
        sigma = table->total(point);
      }
      // Samples the exponential law exp(-sigma x): with sigma 0.5 per cm and a draw of 0.1353 the
      // logarithm is about -2 and the distance about 4 cm. uniform() never returns 0, so the
      // logarithm stays finite.
      const double toCollision =
          sigma > 0 ? -std::log(random.uniform()) / sigma : std::numeric_limits<double>::infinity();
      const geometry::Tracker::Crossing boundary = tracker_.distanceToBoundary(
          photon.cell, photon.position, photon.direction, photon.surface, toCollision);
      // With neither a collision nor a boundary ahead the flight would have no end, so the photon
      // counts as lost.
      if (!std::isfinite(boundary.distance) && !std::isfinite(toCollision)) {
        lose(photon, problem_.model.cells[photon.cell].number);
        return;
      }
      const double step = std::min(toCollision, boundary.distance);
      const double heating = table && tallies_.heated(photon.cell) ? table->heating(point) : 0.0;
      // Scored before the photon moves, so the track carries the time at the start of the step.
      scores_.track(photon.cell, step, photon.energy, photon.weight, photon.time, heating);
      CellActivity& activity = (*cells_)[photon.cell];
      activity.flux += photon.weight * step;
      activity.fluxEnergy += photon.weight * step * photon.energy;
      activity.fluxWeight += photon.weight * photon.weight * step;
      // Adds the mean free path 1 / sigma weighted by track length: 3 cm at weight 1 and sigma 0.2
      // add 15, which over a flux of 3 gives 5 cm.
      if (sigma > 0)
        activity.fluxMfp += photon.weight * step / sigma;
      photon.position += step * photon.direction;
      photon.time += step / kCmPerShake;

      if (toCollision < boundary.distance) {
        photon.surface = -1;
        ++activity.collisions;
        activity.collisionWeight += photon.weight;
        const Collision collision = collide(*table, photon.energy, photon.direction, random);
        balance_.deposited += collision.deposited * photon.weight;
        scores_.deposit(photon.cell, collision.deposited);
        // The detectors get the energy and direction from before the collision, so the photon
        // takes its outgoing values only after this call.
        detectors_.collision(photon.position, photon.cell, photon.energy, photon.direction,
                             photon.weight, photon.time, collision, *table, point, scores_);
        for (int i = 0; i < collision.secondaryCount; ++i) {
          Photon secondary = photon;
          secondary.energy = collision.secondaries[i].energy;
          secondary.direction = collision.secondaries[i].direction;
          secondary.collided = true;
          secondary.surface = -1;
          bank_.push_back(secondary);
        }
        // The secondaries are in the bank by now, so they are still followed when their parent is
        // absorbed.
        if (collision.absorbed)
          return;
        photon.energy = collision.outgoing.energy;
        photon.direction = collision.outgoing.direction;
        photon.collided = true;
        continue;
      }

      // A surface crossed.
      const int surface = boundary.surface;
      if (!tallies_.surfacePlaces(surface).empty()) {
        const double cosine =
            geometry::dot(photon.direction, tracker_.normal(surface, photon.position));
        scores_.crossing(surface, cosine, photon.energy, photon.weight, photon.time);
      }
      // The lookup starts from the cell being left, so photon.cell changes only afterwards. A
      // negative result is a loss booked under the cell left.
      const int next =
          tracker_.cellEntered(photon.cell, surface, photon.position, photon.direction);
      if (next < 0) {
        lose(photon, problem_.model.cells[photon.cell].number);
        return;
      }
      photon.surface = surface;
      photon.cell = next;
      if (problem_.cellKills[next]) {
        balance_.escaped += photon.energy * photon.weight;
        return;
      }
      enter(photon);
    }
  }

  const Problem& problem_;
  const geometry::Tracker& tracker_;
  const Tallies& tallies_;
  HistoryScores scores_;
  PointDetectors detectors_;
  std::vector<BinSums> sums_;
  std::vector<char> scored_;
  std::vector<std::size_t> scoredList_;
  std::vector<long long> seenCell_; // the last track seen in each cell
  std::vector<int> chartOf_;        // the tally whose chart bin a bin is, -1: none
  std::vector<Photon> bank_;
  std::vector<CellActivity>* cells_ = nullptr;
  BlockResult* result_ = nullptr;
  long long history_ = 0, track_ = 0;
  EnergyBalance balance_;
};

} // namespace

void CellActivity::add(const CellActivity& other) {
  entering += other.entering;
  population += other.population;
  collisions += other.collisions;
  collisionWeight += other.collisionWeight;
  enteringEnergy += other.enteringEnergy;
  enteringWeight += other.enteringWeight;
  flux += other.flux;
  fluxEnergy += other.fluxEnergy;
  fluxWeight += other.fluxWeight;
  fluxMfp += other.fluxMfp;
}

namespace {

// Adds one block's sums to the run's, blocks taken in history order.
void addBlock(RunResult& result, const BlockResult& block) {
  for (const auto& [bin, sums] : block.bins)
    result.bins[bin].add(sums);
  // Undoes the packing of runHistory: the quotient is the tally, the remainder its histogram bin.
  for (const std::uint32_t hit : block.histogramHits)
    result.scoreHistogram[hit / ScoreHistogram::kBins].addToBin(hit % ScoreHistogram::kBins);
  for (std::size_t c = 0; c < block.cells.size(); ++c)
    result.cells[c].add(block.cells[c]);
  result.lostCount += block.lostCount;
  for (const LostParticle& lost : block.lost)
    if (result.lost.size() < 10)
      result.lost.push_back(lost);
  EnergyBalance& energy = result.energy;
  energy.source += block.energy.source;
  energy.deposited += block.energy.deposited;
  energy.escaped += block.energy.escaped;
  energy.cutoff += block.energy.cutoff;
  energy.lost += block.energy.lost;
  energy.largestImbalance = std::max(energy.largestImbalance, block.energy.largestImbalance);
  result.threadSeconds += block.seconds;
}

} // namespace

// One lost particle per 200000 histories, but at least 5: a million histories allow 5, four
// million allow 20.
long long allowedLost(long long histories) {
  return std::max<long long>(5, histories / 200000);
}

// Runs count histories starting at number first. A negative lostLimit turns off the stop for lost
// particles. After such a stop result.histories is lowered to the histories merged, the number
// that belongs to the sums.
RunResult runHistories(const Problem& problem, long long first, long long count, int threads,
                       long long lostLimit) {
  const auto started = std::chrono::steady_clock::now();
  threads = std::max(1, threads);
  const geometry::Tracker tracker(problem.model);
  const Tallies& tallies = *problem.tallies;
  const std::size_t tallyCount = tallies.definitions().size();

  RunResult result;
  result.firstHistory = first;
  result.histories = count;
  result.threads = threads;
  result.bins.assign(tallies.binCount(), BinSums{});
  result.cells.assign(problem.model.cells.size(), CellActivity{});
  result.chart.resize(tallyCount);
  result.scoreHistogram.assign(tallyCount, ScoreHistogram{});
  for (const TallyDefinition& tally : tallies.definitions())
    result.chartBin.push_back(tally.offset +
                              tally.bin(0, 0, tally.energyBins() - 1, tally.timeBins() - 1));

  // Rounds up, so that a last, shorter block is counted too.
  const long long blocks = (count + kBlockHistories - 1) / kBlockHistories;
  // The chart's points: about twenty, each at the end of a block.
  const long long chartEvery = std::max<long long>(1, (blocks + 19) / 20);
  std::vector<std::unique_ptr<Worker>> workers(threads);
  // Blocks are handed out in order and added to the result in order, by
  // whichever thread finishes the block next due, so the sums are the same
  // on any number of threads and no thread waits for the others' blocks.
  std::mutex merging;
  std::map<long long, BlockResult> finished; // done, waiting for an earlier block
  long long nextDue = 0;
  std::atomic<bool> stopping{false};
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
  for (long long b = 0; b < blocks; ++b) {
    // An OpenMP loop cannot be left with break, so the remaining blocks are skipped one by one.
    // Relaxed order is enough: a block that still runs is not merged, because result.stopped is
    // tested under the lock.
    if (stopping.load(std::memory_order_relaxed))
      continue;
    std::unique_ptr<Worker>& worker = workers[omp_get_thread_num()];
    if (!worker)
      worker = std::make_unique<Worker>(problem, tracker);
    const long long start = first + b * kBlockHistories;
    const long long size = std::min(kBlockHistories, first + count - start);
    BlockResult block = worker->runBlock(start, size);

    const std::lock_guard<std::mutex> lock(merging);
    finished.emplace(b, std::move(block));
    // The map is ordered by block number, so begin() is the earliest one waiting. If block 2 is
    // done before block 1, it stays here until block 1 arrives, and that thread merges both.
    while (!result.stopped && !finished.empty() && finished.begin()->first == nextDue) {
      addBlock(result, finished.begin()->second);
      finished.erase(finished.begin());
      ++nextDue;
      // 100 blocks give a chartEvery of 5 and 20 points. 21 blocks give 2, hence 10 points, and
      // the second test adds the one at the end of the run.
      if (nextDue % chartEvery == 0 || nextDue == blocks) {
        const long long done = std::min(count, nextDue * kBlockHistories);
        for (std::size_t t = 0; t < tallyCount; ++t)
          result.chart[t].push_back({done, result.bins[result.chartBin[t]]});
      }
      // Tested after each block in history order, so the run stops at the same history on any
      // number of threads.
      if (lostLimit >= 0 && result.lostCount > lostLimit) {
        result.stopped = true;
        result.histories = std::min(count, nextDue * kBlockHistories);
        stopping = true;
      }
    }
  }
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

} // namespace transport
