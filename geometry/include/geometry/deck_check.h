#pragma once

// The checks of one deck: its references, its card layout, its geometry
// (gaps and overlaps), its vol card against the measured volumes and its
// source sphere. Findings are errors or warnings; a deck with an error must
// not go to MCNP.

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace geometry {

// Surveys of fixed geometries kept between decks: the decks of one run
// differ only in their source sphere, so their gaps, overlaps and volumes
// are surveyed once, for the geometry without the source sphere, found again
// by a hash of the other cell, surface and transformation cards. Safe to
// share between threads.
class SurveyCache {
public:
  SurveyCache();
  ~SurveyCache();
  SurveyCache(const SurveyCache&) = delete;
  SurveyCache& operator=(const SurveyCache&) = delete;

  std::size_t size() const; // geometries surveyed

  struct Impl;
  Impl& impl() { return *impl_; }

private:
  std::unique_ptr<Impl> impl_;
};

struct CheckOptions {
  // Gaps and overlaps of more than this volume (cm3) are errors, smaller
  // ones warnings.
  double tolerance = 1e-3;
  // Relative standard deviation to which the cell volumes are measured.
  double volumeRelativeError = 2e-3;
  // A vol-card value is reported when it differs from the measured volume
  // by more than this many standard deviations and this relative amount.
  double volumeSigmas = 3;
  double volumeRelativeDifference = 0.02;
  bool measureVolumes = true;
  bool searchGapsAndOverlaps = true;
  // Boxes of the gap and overlap search are cut down to this edge (cm).
  double finestBox = 0.01;
  // The source sphere: the source cell (the sdef card's cel, else this
  // cell; 0 none) when its region is the inside of one sphere. It may reach
  // only the cells `sourceSphereCells` (numbers; its own among them) and no
  // cell of importance zero.
  int sourceCell = 0;
  std::vector<int> sourceSphereCells;
  // Threads for the surveys; 0: usableThreads() (geometry/threads.h).
  int threads = 0;
  // Where the surveys and their point locators are kept between programs
  // (the decks' working directory); empty: in this process only.
  std::string cacheDirectory;
  // Where surveys are kept between decks; none: each deck is surveyed.
  SurveyCache* surveys = nullptr;
  // The time the surveys of one deck may take (s); 0: no limit. Work not
  // finished in it is an error finding ("unfinished") naming it.
  double maxSeconds = 60;
};

enum class Severity { warning, error };

struct Finding {
  Severity severity = Severity::warning;
  // "unreadable", "undefined-surface", "unused-surface", "undefined-cell",
  // "undefined-transformation", "unused-transformation", "long-line",
  // "gap", "overlap", "volume", "source-sphere", "particle",
  // "left-handed-transformation", "unfinished"
  std::string kind;
  std::string message;          // one line, without the deck's name
  int line = 0;                 // the deck line concerned, 0 for none
  std::vector<int> cells;       // cell numbers concerned
  std::optional<Vec3> point;    // an example point
  std::optional<double> volume; // cm3: of the gap or overlap, or the measured one
};

// The measured volume of one cell and what the deck says of it. The source
// cell, the inside of its sphere, has the sphere's exact volume (sigma 0);
// the cells around it theirs less the sphere's.
struct CellVolume {
  int cell = 0;                 // number
  double volume = 0, sigma = 0; // cm3, measured
  std::optional<double> card;   // the vol card's value
  double mass = 0;              // g, for mass densities (negative on the card)
  bool tallied = false;
};

struct CheckReport {
  std::string deck;
  std::vector<Finding> findings;
  std::vector<CellVolume> volumes; // when measured

  bool hasErrors() const;
  int count(Severity severity) const;
};

// The findings as data; deckcheck writes them for people and machines.
CheckReport checkDeck(const Model& model, const CheckOptions& options);

} // namespace geometry
