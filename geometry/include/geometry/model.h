#pragma once

// The model of a deck: its cells with their region trees, its surfaces and
// transformations, and the data cards the checks need (volumes, tallies,
// source definition).

#include "geometry/data_cards.h"
#include "geometry/surface.h"
#include "geometry/vec3.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace geometry {

// One node of a cell's region. A halfspace names a surface by its index in
// Model::surfaces and the side (negative: "-n"); a cell complement ("#n")
// names a cell by its index in Model::cells; intersection, union and
// complement ("#(...)") combine the nodes listed in `children` (indices into
// the same region).
struct RegionNode {
  enum class Kind { halfspace, intersection, union_, complement, cellComplement };
  Kind kind = Kind::intersection;
  int surface = -1;
  bool negative = false;
  int cell = -1;
  std::vector<int> children;
};

// A cell's region: a tree of nodes, `root` its top.
struct Region {
  std::vector<RegionNode> nodes;
  int root = 0;
};

struct Cell {
  int number = 0;
  int material = 0;    // 0 for a void cell
  double density = 0;  // as on the card: negative g/cm3, positive atoms/b-cm; 0 for void
  std::string comment; // the first "$" comment of the card, trimmed ("thyroid")
  Region region;
  std::optional<double> importance; // the first imp value of the card
  // Particle designators given an importance, on the card ("imp:n,p=1") or
  // by an imp data card ("imp:e 1 1 0"), lower case, each once: "np".
  std::string importanceParticles;
  int line = 0; // the card's first line
};

// TRn: the primed (auxiliary) frame. A point p of the main frame has the
// primed coordinates dot(p - origin, axes[i]).
struct Transformation {
  int number = 0;
  Vec3 origin;
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int line = 0;
};

// A cell tally (F4, F6, F7, F8): each group is one bin, a union of cells
// written "(42 43)" or a single cell; `total` when the card adds the total
// bin "T" (the sum of the groups).
struct Tally {
  int number = 0;
  std::vector<std::vector<int>> groups; // cell numbers
  bool total = false;
  int line = 0;
};

// What the sdef card says of the source, where it says it.
struct SourceDefinition {
  std::optional<int> cell;
  std::optional<Vec3> position;
  std::optional<char> particle; // par, as its designator: "par 2" gives 'p'
  int line = 0;
};

// Particle designators a card names, lower case, each once ("np"), and
// where: the mode card, or a tally ("f4:n,p" names n and p).
struct ParticleList {
  std::string particles;
  int line = 0;
  int tally = 0; // the tally's number; 0 for the mode card
};

// A reference to something the deck does not define (kept only when the
// deck is read leniently, for the checks to report).
struct UndefinedReference {
  enum class Kind { surface, cell, transformation } kind;
  int number = 0;
  int line = 0;
};

class PointLocator;

// Built on first use by the point queries, then read without a lock; a copy
// of the model starts without it (its geometry may be changed).
class LocatorCache {
public:
  LocatorCache() = default;
  LocatorCache(const LocatorCache&) {}
  LocatorCache& operator=(const LocatorCache&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ready_.store(nullptr);
    locator_.reset();
    kept_.store(false);
    return *this;
  }

  bool built() const { return ready_.load(std::memory_order_acquire) != nullptr; }
  // Whether the locator is in its cache file (read from it, or written).
  bool kept() const { return kept_.load(); }
  void markKept() const { kept_.store(true); }

  template <class Build> const PointLocator& get(Build build) const {
    if (const PointLocator* ready = ready_.load(std::memory_order_acquire))
      return *ready;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!locator_) {
      locator_ = build();
      ready_.store(locator_.get(), std::memory_order_release);
    }
    return *locator_;
  }

private:
  mutable std::mutex mutex_;
  mutable std::shared_ptr<const PointLocator> locator_;
  mutable std::atomic<const PointLocator*> ready_{nullptr};
  mutable std::atomic<bool> kept_{false};
};

struct Model {
  std::string name;  // the file name the deck was read from
  std::string title; // the first line
  std::vector<Cell> cells;
  std::vector<Surface> surfaces;
  std::vector<Transformation> transformations;

  // The vol card: one entry per cell in card order, no value for "j".
  std::vector<std::optional<double>> volumes;
  int volumeLine = 0; // 0 when there is no vol card

  std::vector<Tally> tallies;
  std::optional<SourceDefinition> source;
  std::optional<ParticleList> mode;         // none: no mode card (MCNP then runs neutrons)
  std::vector<ParticleList> tallyParticles; // every tally with a particle designator

  // The data block as read, every card.
  DataCards cards;

  // Lines whose card text (before any "$") passes column 80.
  std::vector<int> longLines;
  std::vector<UndefinedReference> undefinedReferences;

  // Where the point locator of this model is kept between programs (the
  // working directory): read from there when kept, and written there by
  // keepLocator (point_query.h); empty: built in this process only.
  std::string cacheDirectory;

  int cellIndex(int number) const;
  int surfaceIndex(int number) const;
  int transformationIndex(int number) const;

  LocatorCache locator;
};

} // namespace geometry
