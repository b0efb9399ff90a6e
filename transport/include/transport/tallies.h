#pragma once

// The tallies of a deck as the transport scores them: each tally's bins
// (places, F5's uncollided part, energy and time bins with their totals),
// the normalisation of each place (volume, mass, area), and the scores of
// one history, bin by bin.
//
//   F1  current: the weight crossing the surfaces
//   F2  surface flux: weight / (|cos| area), |cos| below 0.1 taken as 0.05
//   F4  track length / volume
//   F5  point detector: the next-event estimate, uncollided part beside it
//   F6  track length x heating / mass, MeV/g
//   F8  pulse height: the energy a history leaves in the cells, binned
//
// Tally cards this cannot score (multipliers, dose functions, segments,
// other particles, cosine bins) are refused, naming their line.

#include "geometry/data_cards.h"
#include "geometry/model.h"
#include "geometry/vec3.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace transport {

// One place of a tally: a cell or surface, a union of them, or the total of
// the others; or, for F5, one detector.
struct TallyPlace {
  std::string label;         // "8", "(42 43)", "total"; a detector's ordinal "1"
  std::vector<int> items;    // cell or surface indices into the model; empty for the total
  double size = 1;           // volume (cm3), mass (g) or area (cm2); 1 for F1, F5, F8
  bool computedSize = false; // the volume was measured, not taken from the vol card
};

struct TallyDefinition {
  int number = 0;
  int type = 0;
  std::string comment;
  std::vector<TallyPlace> places;
  std::vector<geometry::DetectorPoint> detectors; // F5, one per place
  std::vector<double> energies;                   // upper bounds; empty: one bin
  bool energyTotal = false;                       // a total bin after the energy bins
  std::vector<double> times;                      // upper bounds, shakes; empty: one bin
  bool timeTotal = false;
  int line = 0;

  int parts() const { return type == 5 ? 2 : 1; } // F5: total and uncollided
  std::size_t energyBins() const { return energies.empty() ? 1 : energies.size() + energyTotal; }
  std::size_t timeBins() const { return times.empty() ? 1 : times.size() + timeTotal; }
  std::size_t binCount() const { return places.size() * parts() * energyBins() * timeBins(); }
  // The flat index of a bin within the tally: place, part, energy, time
  // (time fastest), as the output lists them.
  std::size_t bin(std::size_t place, int part, std::size_t energy, std::size_t time) const {
    return ((place * parts() + part) * energyBins() + energy) * timeBins() + time;
  }
  std::size_t offset = 0; // of its first bin among every tally's bins
};

// Where a cell's or surface's scores go: a tally and one of its places.
struct PlaceRef {
  int tally = 0;
  int place = 0;
};

class Tallies {
public:
  // Reads the tallies of the deck; throws workdir::FileError naming the
  // file and line of a tally it cannot score. `density(cell)` is the mass
  // density in g/cm3 of each cell (0 for void), for the masses of F6.
  Tallies(const geometry::DataCards& cards, const geometry::Model& model,
          const std::vector<double>& cellDensity, const std::string& file);

  const std::vector<TallyDefinition>& definitions() const { return tallies_; }
  std::size_t binCount() const { return bins_; }

  // The places of track-length tallies (F4, F6) a cell belongs to.
  const std::vector<PlaceRef>& trackPlaces(int cell) const { return track_[cell]; }
  // Whether a cell is in an F6 place (its heating is needed).
  bool heated(int cell) const { return heated_[cell]; }
  // The places of F1 and F2 tallies a surface belongs to.
  const std::vector<PlaceRef>& surfacePlaces(int surface) const { return surface_[surface]; }
  // The places of F8 tallies a cell belongs to.
  const std::vector<PlaceRef>& pulsePlaces(int cell) const { return pulse_[cell]; }
  bool hasPulseTallies() const { return pulseTallies_; }
  std::size_t cellCount() const { return track_.size(); }
  // The F5 tallies, by index.
  const std::vector<int>& detectorTallies() const { return detectorTallies_; }
  // Cells whose volume was measured because the vol card gives none.
  bool anyComputedVolume() const;

private:
  std::vector<TallyDefinition> tallies_;
  std::size_t bins_ = 0;
  std::vector<std::vector<PlaceRef>> track_, surface_, pulse_;
  std::vector<bool> heated_;
  std::vector<int> detectorTallies_;
  bool pulseTallies_ = false;
};

// The scores of one history, bin by bin, over every tally: what the
// estimators add while the history runs, handed to the statistics at its
// end and cleared.
class HistoryScores {
public:
  explicit HistoryScores(const Tallies& tallies);

  // A track of `length` cm in the cell, starting at time `time` (shakes):
  // F4 gets weight * length / volume, F6 weight * length * heating / mass
  // (`heating` in MeV/cm, used only when heated(cell)).
  void track(int cell, double length, double energy, double weight, double time, double heating);
  // A crossing of a surface; `cosine` between the direction and the normal.
  void crossing(int surface, double cosine, double energy, double weight, double time);
  // A point detector's contribution (flux per source particle).
  void detector(int tally, int place, double flux, bool uncollided, double energy, double time);
  // Energy left in a cell (F8), and a track entering or starting in it.
  void deposit(int cell, double energy);
  void touch(int cell);
  // The weight a pulse counts with: the history's source weight.
  void setSourceWeight(double weight) { sourceWeight_ = weight; }

  // Ends the history: each bin with a score is handed to `each(bin,
  // score)` in increasing bin order, then every score is cleared.
  template <class Each> void finish(Each&& each);

private:
  void add(std::size_t bin, double value);
  void addBinned(const TallyDefinition& tally, std::size_t place, int part, double energy,
                 double time, double value);
  void addPulses();

  const Tallies* tallies_;
  std::vector<double> scores_;
  std::vector<char> scored_;
  std::vector<std::size_t> touched_;
  std::vector<double> cellEnergy_; // F8: the history's energy per cell
  std::vector<char> cellTouched_;  // F8: a track was in the cell
  std::vector<int> pulseCells_;    // the cells touched
  double sourceWeight_ = 1;
};

template <class Each> void HistoryScores::finish(Each&& each) {
  if (tallies_->hasPulseTallies())
    addPulses();
  std::sort(touched_.begin(), touched_.end());
  for (std::size_t bin : touched_) {
    each(bin, scores_[bin]);
    scores_[bin] = 0;
    scored_[bin] = 0;
  }
  touched_.clear();
}

} // namespace transport
