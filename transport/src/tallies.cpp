/*
 * Turns the tally cards of a deck into one flat run of score bins and collects the scores of a
 * photon history in it. The Tallies constructor checks each card, resolves surface and cell
 * numbers to model indices and files a reference to each place under the surfaces or cells it
 * covers. HistoryScores looks those references up on each track, crossing or deposit and passes
 * the value to addBinned, which picks the bins and their totals. Pulse heights are the exception:
 * energy gathers per cell and becomes scores only in addPulses, which has to run after the last
 * deposit of the history.
 */
#include "transport/tallies.h"

#include "geometry/volume.h"
#include "workdir/file_error.h"

#include <cmath>

namespace transport {

namespace {

// Throws, so callers go on as if the check had passed: the code after a refused number, for
// instance, uses the index without testing it again.
[[noreturn]] void refuse(const std::string& file, int line, const std::string& problem) {
  throw workdir::FileError(file, line, problem);
}

// The prefix is a single character, with zero meaning none: '*' and 4 give "*f4", zero and 4 give
// "f4".
std::string tallyName(const geometry::TallyCard& card) {
  return std::string(card.prefix ? std::string(1, card.prefix) : "") + "f" +
         std::to_string(card.number);
}

// The area of a sphere surface (cm2), or 0 when the surface is no sphere.
double sphereArea(const geometry::Surface& surface) {
  if (surface.shape != geometry::Surface::Shape::quadric || surface.sheet)
    return 0;
  const geometry::Quadric& q = surface.quadric;
  // Only the normalised form is recognised, with unit square terms and no cross terms. The same
  // sphere with all its coefficients doubled gives 0.
  if (q.a != 1 || q.b != 1 || q.c != 1 || q.d != 0 || q.e != 0 || q.f != 0)
    return 0;
  // Completing the squares of x^2 + y^2 + z^2 + gx + hy + jz + k = 0 gives the squared radius.
  // With g = -4, h = j = 0 and k = -5 it is 16/4 + 5 = 9, so the radius is 3 and the area 36 pi.
  const double r2 = (q.g * q.g + q.h * q.h + q.j * q.j) / 4 - q.k;
  return r2 > 0 ? 4 * M_PI * r2 : 0;
}

// Bin bounds of an e or t card: rising, and kept as given.
std::vector<double> boundsOf(const geometry::BinBounds& card, const std::string& what,
                             const std::string& file) {
  // The negated test refuses equal bounds and NaN as well as falling ones. The binary search in
  // binOf needs this order.
  for (std::size_t i = 1; i < card.bounds.size(); ++i)
    if (!(card.bounds[i] > card.bounds[i - 1]))
      refuse(file, card.line, what + ": the bin bounds must rise");
  if (card.cumulative)
    refuse(file, card.line, what + ": cumulative bins are not supported");
  return card.bounds;
}

// The index of the bin holding `value` (bins are (bound[i-1], bound[i]]),
// or bounds.size() when it is above the last bound.
std::size_t binOf(const std::vector<double>& bounds, double value) {
  // With bounds 1, 2, 5 the value 2 gives index 1, 2.1 gives 2 and 6 gives 3, which is no bin. The
  // first bin has no lower bound, so 0.5 gives 0.
  return static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), value) -
                                  bounds.begin());
}

} // namespace

Tallies::Tallies(const geometry::DataCards& cards, const geometry::Model& model,
                 const std::vector<double>& cellDensity, const std::string& file) {
  // One list per cell or surface of the model, empty when no tally covers it, so that scoring can
  // look up a model index directly.
  track_.resize(model.cells.size());
  pulse_.resize(model.cells.size());
  heated_.assign(model.cells.size(), false);
  surface_.resize(model.surfaces.size());

  // Measured volumes are kept, so a cell in several tallies is measured once.
  std::vector<std::optional<geometry::VolumeEstimate>> measured(model.cells.size());
  // Kept apart from the optional result, so a cell whose measurement failed is remembered too and
  // not measured again.
  std::vector<bool> wasMeasured(model.cells.size(), false);
  // The vol card's entry wins over a measurement. The computed flag is only ever raised here, so
  // the caller must set it to false first.
  auto volumeOf = [&](int cell, bool& computed, int line, const std::string& name) {
    const std::size_t c = static_cast<std::size_t>(cell);
    if (cards.volumes && c < cards.volumes->volumes.size() && cards.volumes->volumes[c])
      return *cards.volumes->volumes[c];
    if (!wasMeasured[c]) {
      geometry::VolumeOptions options;
      options.relativeError = 1e-4;
      options.maxRounds = 14;
      measured[c] = geometry::measureVolume(model, cell, options);
      wasMeasured[c] = true;
    }
    if (!measured[c] || !(measured[c]->volume > 0))
      refuse(file, line,
             name + " cell " + std::to_string(model.cells[c].number) +
                 ": its volume is not known (the vol card gives none and the cell "
                 "has no bounds)");
    computed = true;
    return measured[c]->volume;
  };

  for (const geometry::TallyCard& card : cards.tallies) {
    const std::string name = tallyName(card);
    if (card.particles != "p")
      refuse(file, card.line,
             name + ":" + card.particles + ": photonrun tallies photons only (f" +
                 std::to_string(card.number) + ":p)");
    if (card.prefix)
      refuse(file, card.line,
             name + ": the " + std::string(1, card.prefix) +
                 " form is not supported; plain tallies are");
    // The code below relies on this list: after types 1 and 2 (surfaces) and 5 (detectors),
    // whatever is left is treated as a cell tally.
    if (card.type != 1 && card.type != 2 && card.type != 4 && card.type != 5 && card.type != 6 &&
        card.type != 8)
      refuse(file, card.line,
             name + ": tally type " + std::to_string(card.type) +
                 " is not supported; photonrun scores F1, F2, F4, F5, F6 and F8");
    if (card.multipliers)
      refuse(file, card.multipliers->line,
             "fm" + std::to_string(card.number) + ": tally multipliers are not supported");
    if (card.segments)
      refuse(file, card.segments->line,
             "fs" + std::to_string(card.number) + ": tally segments are not supported");
    if (card.divisors)
      refuse(file, card.divisors->line,
             "sd" + std::to_string(card.number) + ": segment divisors are not supported");
    if (card.cosines)
      refuse(file, card.cosines->line,
             "c" + std::to_string(card.number) + ": cosine bins are not supported");
    // Names are compared whole, number included: for tally 4 the card em4 is refused, while em14
    // does not match.
    for (const geometry::PlainCard& plain : cards.plain) {
      const std::string n = std::to_string(card.number);
      if (plain.name == "de" + n || plain.name == "df" + n || plain.name == "em" + n ||
          plain.name == "tm" + n || plain.name == "cm" + n || plain.name == "fu" + n ||
          plain.name == "ft" + n || plain.name == "ft" + n + ":p" || plain.name == "fq" + n ||
          plain.name == "dd" + n || plain.name == "pd" + n || plain.name == "fmesh" + n ||
          plain.name == "tf" + n)
        refuse(file, plain.line, plain.name + ": not supported; tallies take f, fc, e and t cards");
    }

    TallyDefinition tally;
    tally.number = card.number;
    tally.type = card.type;
    tally.comment = card.comment;
    tally.line = card.line;
    if (card.energies) {
      tally.energies = boundsOf(*card.energies, "e" + std::to_string(card.number), file);
      // The total is one more bin after the bounded ones: three bounds use indices 0 to 2 and the
      // total takes index 3. Without bounds there is a single bin and no separate total.
      tally.energyTotal = !card.energies->noTotal && !tally.energies.empty();
    }
    if (card.times) {
      if (card.type == 8)
        refuse(file, card.times->line,
               "t" + std::to_string(card.number) +
                   ": time bins of a pulse-height tally are not "
                   "supported");
      tally.times = boundsOf(*card.times, "t" + std::to_string(card.number), file);
      tally.timeTotal = !card.times->noTotal && !tally.times.empty();
    }

    // The position this tally will have in tallies_ once it is appended at the end of this pass;
    // the references stored below depend on it.
    const int index = static_cast<int>(tallies_.size());
    if (card.type == 5) {
      if (card.detectors.empty())
        refuse(file, card.line, name + ": a point detector takes x y z and R0");
      for (const geometry::DetectorPoint& point : card.detectors) {
        if (point.exclusionRadius < 0)
          refuse(file, point.line,
                 name + ": an exclusion radius in mean free paths (negative "
                        "R0) is not supported; give R0 in cm");
        // Detectors and places are appended together, so the place index is also the detector
        // index. Labels count from 1.
        tally.detectors.push_back(point);
        tally.places.push_back({std::to_string(tally.places.size() + 1), {}, 1, false});
      }
      detectorTallies_.push_back(index);
    } else {
      const bool surfaces = card.type == 1 || card.type == 2;
      for (const geometry::TallyBin& bin : card.bins) {
        TallyPlace place;
        place.label = bin.label;
        // A total place keeps its item list empty. No reference points to it, and addBinned
        // recognises it by its label and that empty list.
        if (bin.kind == geometry::TallyBin::Kind::total) {
          place.label = "total";
          tally.places.push_back(place);
          continue;
        }
        double size = 0;
        for (int number : bin.numbers) {
          const int item = surfaces ? model.surfaceIndex(number) : model.cellIndex(number);
          if (item < 0)
            refuse(file, bin.line,
                   name + ": " + (surfaces ? "surface " : "cell ") + std::to_string(number) +
                       " is not in the deck");
          place.items.push_back(item);
          if (card.type == 2) {
            const double area = sphereArea(model.surfaces[item]);
            if (area <= 0)
              refuse(file, bin.line,
                     name + " surface " + std::to_string(number) +
                         ": its area is known only for a sphere; surface flux "
                         "tallies are supported on spheres");
            size += area;
          } else if (card.type == 4 || card.type == 6) {
            bool computed = false;
            const double volume = volumeOf(item, computed, bin.line, name);
            place.computedSize = place.computedSize || computed;
            // Sizes add up over the cells of one bin. Volumes 2 and 3 give 5 for type 4; with
            // densities 10 and 1 they give a mass of 23 for type 6.
            size += card.type == 4 ? volume : volume * cellDensity[item];
          }
        }
        // A void cell may share a bin with matter; only a bin whose total mass is zero is refused,
        // since scores are divided by it.
        if (card.type == 6 && !(size > 0))
          refuse(file, bin.line,
                 name + " " + bin.label +
                     ": the cells have no mass (void); "
                     "heating per gram needs matter");
        // Types 1 and 8 count weight or pulses, not an average over a size, so their divisor is 1.
        place.size = card.type == 1 || card.type == 8 ? 1 : size;
        tally.places.push_back(place);
      }
      if (tally.places.empty())
        refuse(file, card.line, name + " has no bins");
      // A cell or surface named in several bins gets one reference for each, so a single event
      // scores in all of them.
      for (std::size_t p = 0; p < tally.places.size(); ++p)
        for (int item : tally.places[p].items) {
          auto& refs = surfaces ? surface_[item] : card.type == 8 ? pulse_[item] : track_[item];
          refs.push_back({index, static_cast<int>(p)});
          // Only type 6 uses the heating argument of track(), and this marks the cells where it
          // matters.
          if (card.type == 6)
            heated_[item] = true;
        }
      pulseTallies_ = pulseTallies_ || card.type == 8;
    }
    // Each tally owns a contiguous block of bins. The count is taken only now because it depends
    // on the places and bounds filled in above. If the first tally has 6 bins, the second starts
    // at 6.
    tally.offset = bins_;
    bins_ += tally.binCount();
    tallies_.push_back(tally);
  }
}

bool Tallies::anyComputedVolume() const {
  for (const TallyDefinition& tally : tallies_)
    for (const TallyPlace& place : tally.places)
      if (place.computedSize)
        return true;
  return false;
}

// Only a pointer to the tallies is kept, so they must outlive this object, and the score arrays
// are sized once from their bin count.
HistoryScores::HistoryScores(const Tallies& tallies)
    : tallies_(&tallies), scores_(tallies.binCount(), 0), scored_(tallies.binCount(), 0) {
  // Without pulse-height tallies these arrays stay empty. touch() and deposit() then return before
  // indexing them, because no cell has a pulse place.
  if (tallies.hasPulseTallies()) {
    cellEnergy_.assign(tallies.cellCount(), 0);
    cellTouched_.assign(tallies.cellCount(), 0);
  }
}

// A separate flag marks the bin, since a score of zero cannot tell an untouched bin from one that
// received zero. Each bin enters touched_ once, however often it scores.
void HistoryScores::add(std::size_t bin, double value) {
  if (!scored_[bin]) {
    scored_[bin] = 1;
    touched_.push_back(bin);
  }
  scores_[bin] += value;
}

// The value into its energy and time bin, their totals, and the same bins of
// the tally's total place.
void HistoryScores::addBinned(const TallyDefinition& tally, std::size_t place, int part,
                              double energy, double time, double value) {
  std::size_t e = 0, t = 0;
  if (!tally.energies.empty()) {
    e = binOf(tally.energies, energy);
    // A value above the last bound is dropped altogether, so it is missing from the totals too.
    if (e == tally.energies.size())
      return;
  }
  if (!tally.times.empty()) {
    t = binOf(tally.times, time);
    if (t == tally.times.size())
      return;
  }
  // Without a total bin the index falls back to the ordinary one, and the comparisons below then
  // skip the extra add, so nothing is counted twice. With 3 energy and 2 time bounds, both with
  // totals, a value at e = 1, t = 0 goes to (1,0), (3,0), (1,2) and (3,2).
  const std::size_t eTotal = tally.energyTotal ? tally.energies.size() : e;
  const std::size_t tTotal = tally.timeTotal ? tally.times.size() : t;
  auto addPlace = [&](std::size_t p) {
    const std::size_t base = tally.offset;
    add(base + tally.bin(p, part, e, t), value);
    if (eTotal != e)
      add(base + tally.bin(p, part, eTotal, t), value);
    if (tTotal != t)
      add(base + tally.bin(p, part, e, tTotal), value);
    if (eTotal != e && tTotal != t)
      add(base + tally.bin(p, part, eTotal, tTotal), value);
  };
  addPlace(place);
  for (std::size_t p = 0; p < tally.places.size(); ++p)
    if (tally.places[p].label == "total" && tally.places[p].items.empty() && tally.type != 5)
      addPlace(p);
}

void HistoryScores::track(int cell, double length, double energy, double weight, double time,
                          double heating) {
  // Photons move at the speed of light: 299.792458 cm per shake.
  constexpr double cmPerShake = 299.792458;
  for (const PlaceRef& ref : tallies_->trackPlaces(cell)) {
    const TallyDefinition& tally = tallies_->definitions()[ref.tally];
    const TallyPlace& place = tally.places[ref.place];
    // Track-length estimate: weight 0.5 over a length of 4 in a volume of 10 scores 0.2. For type
    // 6 the size is a mass and the heating value is a further factor.
    const double per = (tally.type == 6 ? heating : 1.0) * weight / place.size;
    if (tally.times.empty()) {
      addBinned(tally, ref.place, 0, energy, time, per * length);
      continue;
    }
    // The track split over the time bins it passes through.
    double start = time;
    const double end = time + length / cmPerShake;
    // A track from time 1 to 3 with bounds 2 and 4 is split into 1 to 2 and 2 to 3. Whatever lies
    // beyond the last bound is not scored.
    for (std::size_t t = binOf(tally.times, start); t < tally.times.size() && start < end; ++t) {
      const double stop = std::min(end, tally.times[t]);
      // The midpoint picks the time bin because bins include their upper bound: a piece starting
      // exactly at 2 would otherwise land in the bin that ends there. The test skips the empty
      // piece left when the track starts on a bound.
      if (stop > start)
        addBinned(tally, ref.place, 0, energy, 0.5 * (start + stop),
                  per * (stop - start) * cmPerShake);
      start = stop;
    }
  }
}

void HistoryScores::crossing(int surface, double cosine, double energy, double weight,
                             double time) {
  for (const PlaceRef& ref : tallies_->surfacePlaces(surface)) {
    const TallyDefinition& tally = tallies_->definitions()[ref.tally];
    double value = weight;
    if (tally.type == 2) {
      const double mu = std::abs(cosine);
      // Flux through a surface is weight / (|mu| area), which grows without limit for grazing
      // tracks. Below 0.1 the cosine is taken as 0.05, so a score never exceeds 20 times weight /
      // area. With weight 1 and area 20, mu = 0.5 scores 0.1 and mu = 0.04 scores 1.
      value = weight / ((mu < 0.1 ? 0.05 : mu) * tally.places[ref.place].size);
    }
    addBinned(tally, ref.place, 0, energy, time, value);
  }
}

// The tally argument is an index into the definitions, not the number on the card. Part 0 receives
// all the flux and part 1 repeats the uncollided share, so the two parts must not be summed.
void HistoryScores::detector(int tally, int place, double flux, bool uncollided, double energy,
                             double time) {
  const TallyDefinition& definition = tallies_->definitions()[tally];
  addBinned(definition, place, 0, energy, time, flux);
  if (uncollided)
    addBinned(definition, place, 1, energy, time, flux);
}

// Marks a cell even if no energy is left there, so that passing through it still counts as a
// pulse. The test for pulse places must come first, as cellTouched_ may be empty.
void HistoryScores::touch(int cell) {
  if (tallies_->pulsePlaces(cell).empty() || cellTouched_[cell])
    return;
  cellTouched_[cell] = 1;
  pulseCells_.push_back(cell);
}

void HistoryScores::deposit(int cell, double energy) {
  if (tallies_->pulsePlaces(cell).empty())
    return;
  // Listing the cell here makes sure that addPulses clears its energy, even when touch() was not
  // called before.
  touch(cell);
  cellEnergy_[cell] += energy;
}

// Each place of a pulse-height tally that a track of the history was in
// counts one pulse (of the source weight) in the bin of the energy left in
// its cells; the energy bins are (bound before, bound], so nothing left
// falls in a bin whose bound is 0.
void HistoryScores::addPulses() {
  if (pulseCells_.empty())
    return;
  for (const TallyDefinition& tally : tallies_->definitions()) {
    if (tally.type != 8)
      continue;
    // A total place has no cells and so is never touched here; it gets its pulses through
    // addBinned.
    for (std::size_t p = 0; p < tally.places.size(); ++p) {
      const TallyPlace& place = tally.places[p];
      bool touched = false;
      double energy = 0;
      for (int cell : place.items) {
        touched = touched || cellTouched_[cell];
        energy += cellEnergy_[cell];
      }
      // The energies of the place's cells are summed before binning, so one history gives one
      // pulse: 0.2 and 0.5 with bounds 0, 0.5, 1 count in the last bin. A negative sum is raised
      // to 0.
      if (touched)
        addBinned(tally, p, 0, std::max(0.0, energy), 0, sourceWeight_);
    }
  }
  // Cleared only after all tallies have been read, since several may share a cell. Going through
  // the listed cells alone avoids a sweep over the whole model after each history.
  for (int cell : pulseCells_) {
    cellTouched_[cell] = 0;
    cellEnergy_[cell] = 0;
  }
  pulseCells_.clear();
}

} // namespace transport
