/*
 * Turns absorbed doses scored in groups of cells into tissue doses, equivalent doses and one
 * weighted sum over the tissues. scoredRegions, volumeCardMasses and radiationWeights prepare the
 * three inputs of effectiveDose, which walks the tissue definitions. For a tissue, massMean or
 * marrowEstimate picks the regions and their weights, weightedMean forms the mean, and
 * equivalentMean reuses the same regions and shares with the tally factors. The picked regions are
 * pointers into the caller's vector, which must not change meanwhile. A missing result travels as
 * an empty optional with a note, never as a zero dose.
 */
#include "dosetable/effective_dose.h"

#include "cli/text.h"
#include "dosetable/icrp_tables.h"
#include "geometry/data_cards.h"
#include "geometry/deck_reader.h"
#include "workdir/csv_table.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

namespace dosetable {

namespace {

std::string cellList(const std::vector<int>& cells) {
  std::string text;
  for (int cell : cells)
    text += (text.empty() ? "" : " ") + std::to_string(cell);
  return text;
}

void addNote(std::string& note, const std::string& text) {
  note += (note.empty() ? "" : "; ") + text;
}

// An empty value means no dose could be formed, and the note then says why. picked and shares run
// in parallel: equivalentMean reads shares[i] as the share of picked[i].
struct Combined {
  std::optional<double> value, sigma;
  std::string note;
  std::vector<const ScoredRegion*> picked; // the regions in the mean
  std::vector<double> shares;              // and the share of each
};

Combined noValue(std::string note) {
  Combined combined;
  combined.note = std::move(note);
  return combined;
}

// The regions that lie inside `cells`, in order, none sharing a cell with
// one taken before it.
std::vector<const ScoredRegion*> regionsWithin(const std::vector<ScoredRegion>& regions,
                                               const std::vector<int>& cells) {
  const std::set<int> wanted(cells.begin(), cells.end());
  std::set<int> taken;
  std::vector<const ScoredRegion*> picked;
  // The first region to claim a cell keeps it, so the order of the regions decides. For cells 1 2,
  // the regions {1}, {1 2}, {2} give {1} and {2}; with {1 2} in front, it alone is taken.
  for (const ScoredRegion& region : regions) {
    // A region with even one cell outside is refused whole, because its dose is one figure for all
    // its cells and cannot be split.
    const bool inside = std::all_of(region.cells.begin(), region.cells.end(),
                                    [&](int c) { return wanted.count(c) && !taken.count(c); });
    // std::all_of is true for an empty list, so a region without cells needs its own test.
    if (!inside || region.cells.empty())
      continue;
    taken.insert(region.cells.begin(), region.cells.end());
    picked.push_back(&region);
  }
  return picked;
}

// Which of `cells` the picked regions leave out, as a note.
std::string coverageNote(const std::vector<const ScoredRegion*>& picked,
                         const std::vector<int>& cells) {
  std::set<int> covered;
  for (const ScoredRegion* region : picked)
    covered.insert(region->cells.begin(), region->cells.end());
  std::vector<int> missing;
  for (int cell : cells)
    if (!covered.count(cell))
      missing.push_back(cell);
  if (missing.empty())
    return "";
  return "cells " + cellList(missing) + " not tallied";
}

// The weighted mean of the regions' doses, and its 1 sigma from their
// relative errors taken as independent.
Combined weightedMean(const std::vector<const ScoredRegion*>& picked,
                      const std::vector<double>& weights) {
  // Needs one weight per picked region, in the same order. Dividing by the total makes the shares
  // add up to 1, so the weights may be in any unit. Weights 1 and 3 with doses 10 and 20 give
  // shares 0.25 and 0.75 and a mean of 17.5.
  double total = 0, sum = 0, variance = 0;
  for (std::size_t i = 0; i < picked.size(); ++i)
    total += weights[i];
  std::vector<double> shares;
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const double share = weights[i] / total;
    sum += share * picked[i]->dose;
    // The relative error becomes an absolute one before squaring. With 10% on both doses of that
    // example the sigmas are 1 and 2, and the mean's sigma is sqrt(0.0625 + 2.25), about 1.52.
    const double sigma = picked[i]->dose * picked[i]->relativeError;
    variance += share * share * sigma * sigma;
    shares.push_back(share);
  }
  return Combined{sum, std::sqrt(variance), "", picked, shares};
}

// The same mean of the regions' equivalent doses: each region's dose times
// the factor of its tally. Nothing when one of the tallies has none.
std::optional<std::pair<double, double>> equivalentMean(const Combined& combined,
                                                        const RadiationWeights& weights) {
  // The factors count as exact: only the tally errors enter the sigma.
  double sum = 0, variance = 0;
  for (std::size_t i = 0; i < combined.picked.size(); ++i) {
    const ScoredRegion& region = *combined.picked[i];
    const auto weight = weights.find(region.tally);
    // One region without a factor drops the whole mean. Leaving just that region out would make
    // the remaining shares add up to less than 1 and the result too low.
    if (weight == weights.end() || !weight->second.value)
      return std::nullopt;
    const double dose = *weight->second.value * region.dose;
    sum += combined.shares[i] * dose;
    variance += std::pow(combined.shares[i] * dose * region.relativeError, 2);
  }
  return std::make_pair(sum, std::sqrt(variance));
}

// The particles a tally card names after its colon ("p", "n,p", "p e"), as
// the source's particle is named.
std::set<std::string> tallyParticleNames(const std::string& particles) {
  std::set<std::string> names;
  std::string word;
  // The loop runs one step past the end and sees a comma there, so the last word is stored like
  // the others.
  for (std::size_t i = 0; i <= particles.size(); ++i) {
    const char c = i < particles.size() ? particles[i] : ',';
    if (c == ',' || c == ' ' || c == '\t') {
      // An unknown word is kept as written, so that radiationWeight refuses the tally instead of
      // overlooking a particle.
      if (const geometry::Particle* particle = geometry::findParticle(word))
        names.insert(particle->name);
      else if (!word.empty())
        names.insert(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return names;
}

// Weights each region by the summed mass of its cells. A region of two cells of 100 and 200 g
// beside one of 100 g gets the shares 0.75 and 0.25.
Combined massMean(const std::vector<ScoredRegion>& regions, const std::vector<int>& cells,
                  const CellMasses& masses) {
  const std::vector<const ScoredRegion*> picked = regionsWithin(regions, cells);
  if (picked.empty())
    return noValue("not tallied");
  std::vector<double> weights;
  for (const ScoredRegion* region : picked) {
    double mass = 0;
    for (int cell : region->cells) {
      const auto found = masses.find(cell);
      // The negated comparison also catches a NaN mass. With several regions no share can be
      // formed without this mass, so the tissue gets no value at all.
      if (found == masses.end() || !(found->second > 0)) {
        if (picked.size() > 1)
          return noValue("no mass of cell " + std::to_string(cell) + " (vol card)");
        mass = 1; // one region: its own dose, no mass needed
        break;
      }
      mass += found->second;
    }
    weights.push_back(mass);
  }
  Combined combined = weightedMean(picked, weights);
  // A tissue tallied in part still gets its mean; the note names the cells it leaves out.
  combined.note = coverageNote(picked, cells);
  return combined;
}

// Takes the dose of each bone region for that of the marrow in it and weights by active marrow,
// not by bone mass. weightedMean rescales the shares to the bones tallied, so a partial skeleton
// still gives a full mean; `covered` keeps the unscaled sum for the note.
Combined marrowEstimate(const std::vector<ScoredRegion>& regions) {
  const std::vector<const ScoredRegion*> picked = regionsWithin(regions, skeletonCells());
  if (picked.empty())
    return noValue("no bone tallied");
  std::vector<double> shares;
  double covered = 0;
  for (const ScoredRegion* region : picked) {
    double share = 0;
    for (int cell : region->cells)
      share += activeMarrowFraction(cell);
    shares.push_back(share);
    covered += share;
  }
  Combined combined = weightedMean(picked, shares);
  combined.note = "estimate from the bones' dose";
  // The tolerance keeps rounding in the summed fractions from adding a note about a complete
  // skeleton. With only the spine and pelvis tallied, covered is (42.2 + 17.5) / 99.9 and the note
  // says 59.8%.
  if (covered < 1 - 1e-9)
    addNote(combined.note, "the bones tallied hold " + cli::formatted("%.1f", 100 * covered) +
                               "% of the active marrow");
  return combined;
}

} // namespace

// Gives a factor in two cases: photons and electrons, or neutrons alone from a neutron source.
// Everything else returns no value and a note with the reason, which effectiveDose prints beside
// the tally numbers.
RadiationWeight radiationWeight(const DeckFacts& facts, const DeckTally& tally) {
  const std::set<std::string> particles = tallyParticleNames(tally.particles);
  auto none = [&](const std::string& why) {
    return RadiationWeight{std::nullopt, why + ": no equivalent dose"};
  };
  // Must come before the next test, which an empty set would pass and so get the factor 1.
  if (particles.empty())
    return none("no particle named");
  if (std::all_of(particles.begin(), particles.end(),
                  [](const std::string& p) { return p == "photon" || p == "electron"; }))
    return RadiationWeight{1.0, ""};
  if (particles.size() > 1 || *particles.begin() != "neutron")
    return none(particles.count("neutron")
                    ? "neutrons and other particles in one tally have no "
                      "one radiation weighting factor"
                    : "no radiation weighting factor for its particle '" + tally.particles + "'");
  if (facts.particle != "neutron")
    return none("neutrons of a " + facts.particle +
                " source: their spectrum is not the source's, no radiation weighting factor");
  // Both source lists are read by the same index, so there must be a probability for each energy.
  double probability = 0, weighted = 0;
  for (std::size_t i = 0; i < facts.sourceEnergies.size(); ++i) {
    const double p = facts.sourceProbabilities[i], mev = facts.sourceEnergies[i];
    // Written as negations so that NaN fails too. A positive energy is needed because
    // neutronRadiationWeight takes its logarithm. One bad entry refuses the whole spectrum.
    if (!(mev > 0) || !(p >= 0))
      return none("neutron source energy " + cli::formatted("%g", mev) + " MeV (probability " +
                  cli::formatted("%g", p) + ")");
    probability += p;
    weighted += p * neutronRadiationWeight(mev);
  }
  // Also catches an empty spectrum and one whose probabilities are all zero, before the division.
  if (!(probability > 0))
    return none("neutron source without a readable energy");
  // The probabilities need not add up to 1: 1 and 3 with the factors 20 and 10 give (20 + 30) / 4
  // = 12.5.
  const double w = weighted / probability;
  const std::string where =
      facts.sourceEnergies.size() == 1
          ? "at the source energy " + cli::formatted("%g", facts.sourceEnergies.front()) + " MeV"
          : "averaged over the source spectrum's " + std::to_string(facts.sourceEnergies.size()) +
                " energies by their probabilities";
  return RadiationWeight{w, "neutrons: radiation weighting factor " + cli::formatted("%.4g", w) +
                                " " + where +
                                " (an approximation: the neutrons reaching a tissue have "
                                "slowed down from the source's energies)"};
}

RadiationWeights radiationWeights(const DeckFacts& facts) {
  RadiationWeights weights;
  // A tally without a factor is entered as well, so that effectiveDose can tell it from one the
  // deck does not have and print its reason.
  for (const DeckTally& tally : facts.tallies)
    weights[tally.number] = radiationWeight(facts, tally);
  return weights;
}

std::vector<ScoredRegion> scoredRegions(const std::vector<DoseRow>& rows) {
  std::vector<ScoredRegion> regions;
  for (const DoseRow& row : rows) {
    // The "total" bin spans the other bins, so it is no region of its own.
    if (!row.dose || row.depositionBin.empty() || row.depositionBin == "total")
      continue;
    ScoredRegion region;
    std::istringstream words(row.depositionBin);
    for (std::string word; words >> word;) {
      try {
        region.cells.push_back(std::stoi(word));
      } catch (const std::exception&) {
        // A word that is no number, or is too large for an int, drops the whole row; the cells
        // read so far would describe a smaller region than the dose belongs to.
        region.cells.clear();
        break;
      }
    }
    if (region.cells.empty())
      continue;
    region.dose = *row.dose;
    // Without an error in the table the region adds nothing to the sigma.
    region.relativeError = row.depositionError.value_or(0);
    region.tally = row.depositionTally;
    regions.push_back(std::move(region));
  }
  return regions;
}

CellMasses volumeCardMasses(const std::string& deckPath) {
  const geometry::Model model = geometry::readDeck(deckPath, geometry::ReadMode::lenient);
  CellMasses masses;
  // Volumes belong to cells by position in the list; cells beyond the end of the volumes get no
  // mass.
  for (std::size_t i = 0; i < model.cells.size() && i < model.volumes.size(); ++i) {
    const geometry::Cell& cell = model.cells[i];
    // A negative density in a deck is g/cm3, so 50 cm3 at -1.04 is 52 g. Cells with other
    // densities or no volume stay out of the map, which massMean reads as no mass.
    if (model.volumes[i] && cell.density < 0)
      masses[cell.number] = *model.volumes[i] * -cell.density;
  }
  return masses;
}

// Adds up weight times equivalent dose over the tissues that have one, then the remainder as a
// single term. The sum is not scaled up for missing tissues: lungs alone at 10 give 1.2, with a
// covered weight of 0.12.
EffectiveDose effectiveDose(const std::vector<ScoredRegion>& regions, const CellMasses& masses,
                            const RadiationWeights& weights) {
  EffectiveDose result;
  // One note per kind of weighting, naming the tallies it holds for.
  std::set<int> scoring;
  for (const ScoredRegion& region : regions)
    scoring.insert(region.tally);
  std::vector<std::pair<std::string, std::vector<std::string>>> weightNotes;
  for (int tally : scoring) {
    const auto weight = weights.find(tally);
    const std::string note = weight == weights.end()
                                 ? std::string("not in the deck, no radiation weighting factor")
                                 : weight->second.note;
    if (note.empty())
      continue;
    // Tallies with the same text share one note. The set yields them in ascending order, so
    // tallies 6 and 16 appear as "tallies 6, 16: ...".
    auto same = std::find_if(weightNotes.begin(), weightNotes.end(),
                             [&](const auto& kind) { return kind.first == note; });
    // Growing the vector invalidates the old iterator, so the one returned by insert is used from
    // here on.
    if (same == weightNotes.end())
      same = weightNotes.insert(weightNotes.end(), {note, {}});
    same->second.push_back(std::to_string(tally));
  }
  for (const auto& [note, tallies] : weightNotes)
    result.notes.push_back((tallies.size() == 1 ? "tally " : "tallies ") +
                           cli::joined(tallies, ", ") + ": " + note);
  double sum = 0, variance = 0;
  std::vector<std::string> absent, tallied, untallied;
  double remainderSum = 0, remainderVariance = 0;
  int remainderCount = 0;
  for (const TissueDefinition& definition : tissueDefinitions()) {
    TissueDose tissue;
    tissue.tissue = definition.name;
    tissue.weight = definition.weight;
    tissue.remainder = definition.remainder;
    Combined combined;
    switch (definition.rule) {
    case TissueRule::absent:
      combined.note = "absent in the male phantom";
      absent.push_back(definition.name);
      break;
    case TissueRule::marrow:
      combined = marrowEstimate(regions);
      break;
    case TissueRule::massMean:
      combined = massMean(regions, definition.cells, masses);
      break;
    }
    tissue.absorbed = combined.value;
    tissue.absorbedSigma = combined.sigma;
    tissue.note = combined.note;
    // A tissue can have an absorbed dose but no equivalent one when a tally lacks a factor. It is
    // still listed, but its weight is not counted as covered.
    const auto equivalent = tissue.absorbed ? equivalentMean(combined, weights) : std::nullopt;
    if (equivalent) {
      tissue.equivalent = equivalent->first;
      tissue.equivalentSigma = equivalent->second;
      // Remainder tissues carry the weight 0 in their definitions; they are pooled here and
      // weighted together after the loop.
      if (definition.remainder) {
        remainderSum += *tissue.equivalent;
        remainderVariance += *tissue.equivalentSigma * *tissue.equivalentSigma;
        ++remainderCount;
        tallied.push_back(definition.name);
      } else {
        sum += definition.weight * *tissue.equivalent;
        variance += std::pow(definition.weight * *tissue.equivalentSigma, 2);
        result.coveredWeight += definition.weight;
      }
    } else if (definition.remainder) {
      untallied.push_back(definition.name);
    }
    result.tissues.push_back(std::move(tissue));
  }
  // The mean is over the tissues tallied, and even a single one takes the full remainder weight.
  // Doses 3, 6 and 9 with a sigma of 0.3 each give 6 and sqrt(0.27) / 3, about 0.17.
  if (remainderCount > 0) {
    result.remainder = remainderSum / remainderCount;
    result.remainderSigma = std::sqrt(remainderVariance) / remainderCount;
    sum += kRemainderWeight * *result.remainder;
    variance += std::pow(kRemainderWeight * *result.remainderSigma, 2);
    result.coveredWeight += kRemainderWeight;
    std::string note = "remainder: the mean of " + std::to_string(remainderCount) +
                       " tallied tissues (" + cli::joined(tallied, ", ") + ")";
    if (!untallied.empty())
      note += "; not tallied: " + cli::joined(untallied, ", ");
    result.notes.push_back(note);
  }
  // When no tissue has an equivalent dose, effective stays empty instead of showing 0.
  if (result.coveredWeight > 0) {
    result.effective = sum;
    result.sigma = std::sqrt(variance);
    std::vector<std::string> absentAll = absent;
    absentAll.insert(absentAll.end(), absentRemainderTissues().begin(),
                     absentRemainderTissues().end());
    result.notes.push_back(
        std::string(workdir::kEffectiveDoseName) + ": covers " +
        cli::formatted("%.2f", result.coveredWeight) +
        " of the tissue weights; absent in the phantom: " + cli::joined(absentAll, ", ") +
        "; not ICRP 103's sex-averaged effective dose");
  }
  return result;
}

} // namespace dosetable
