/*
 * Estimates an effective dose from the doses scored in a phantom's cells. Table rows become
 * regions, the deck's volumes and densities give cell masses, and the source gives a radiation
 * weight; effectiveDose takes these three results and walks the tissue table. For each tissue it
 * combines the regions lying inside the tissue's cells into a mean, then weights and sums the
 * means. What cannot be computed stays an empty optional, with a note saying why.
 */
#include "dosetable/effective_dose.h"

#include "cli/text.h"
#include "dosetable/icrp_tables.h"
#include "geometry/deck_reader.h"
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

// value and sigma are set together or both left empty. effectiveDose tests only the value before
// it reads both.
struct Combined {
  std::optional<double> value, sigma;
  std::string note;
};

// The regions that lie inside `cells`, in order, none sharing a cell with
// one taken before it.
std::vector<const ScoredRegion*> regionsWithin(const std::vector<ScoredRegion>& regions,
                                               const std::vector<int>& cells) {
  const std::set<int> wanted(cells.begin(), cells.end());
  // A region is taken whole or not at all, and the first one wins: for cells 8 and 9, a region {8
  // 9} followed by {8} leaves only the first, so no cell counts twice. The pointers refer into
  // `regions`, which must outlive them.
  std::set<int> taken;
  std::vector<const ScoredRegion*> picked;
  for (const ScoredRegion& region : regions) {
    const bool inside = std::all_of(region.cells.begin(), region.cells.end(),
                                    [&](int c) { return wanted.count(c) && !taken.count(c); });
    // all_of is true for a region without cells, so emptiness needs its own test.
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
  // Needs at least one region and a positive sum of weights, since each weight is divided by it.
  // Weights 1 and 3 with doses 2 and 4 give 0.25 * 2 + 0.75 * 4 = 3.5; relative errors of 0.1 make
  // the sigmas 0.2 and 0.4, and the result's sigma sqrt(0.0025 + 0.09), about 0.30.
  double total = 0, sum = 0, variance = 0;
  for (std::size_t i = 0; i < picked.size(); ++i)
    total += weights[i];
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const double share = weights[i] / total;
    sum += share * picked[i]->dose;
    const double sigma = picked[i]->dose * picked[i]->relativeError;
    variance += share * share * sigma * sigma;
  }
  return Combined{sum, std::sqrt(variance), ""};
}

Combined massMean(const std::vector<ScoredRegion>& regions, const std::vector<int>& cells,
                  const CellMasses& masses) {
  const std::vector<const ScoredRegion*> picked = regionsWithin(regions, cells);
  if (picked.empty())
    return Combined{std::nullopt, std::nullopt, "not tallied"};
  std::vector<double> weights;
  for (const ScoredRegion* region : picked) {
    double mass = 0;
    for (int cell : region->cells) {
      const auto found = masses.find(cell);
      // A mass that is zero or NaN counts as missing too. With several regions the tissue then
      // gets no dose; with one, whatever positive weight it has cancels out to a share of 1.
      if (found == masses.end() || !(found->second > 0)) {
        if (picked.size() > 1)
          return Combined{std::nullopt, std::nullopt,
                          "no mass of cell " + std::to_string(cell) + " (vol card)"};
        mass = 1; // one region: its own dose, no mass needed
        break;
      }
      mass += found->second;
    }
    weights.push_back(mass);
  }
  Combined combined = weightedMean(picked, weights);
  combined.note = coverageNote(picked, cells);
  return combined;
}

// Weights each bone region by its part of the active marrow instead of its mass. weightedMean
// divides by the parts found, so untallied bones are left out of the mean and do not count as zero
// dose.
Combined marrowEstimate(const std::vector<ScoredRegion>& regions) {
  const std::vector<const ScoredRegion*> picked = regionsWithin(regions, skeletonCells());
  if (picked.empty())
    return Combined{std::nullopt, std::nullopt, "no bone tallied"};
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
  // The margin absorbs rounding in the sum of fractions. With the spine (cell 41) alone, 42.2 of
  // the table's 99.9 gives "42.2%".
  if (covered < 1 - 1e-9)
    addNote(combined.note, "the bones tallied hold " + cli::formatted("%.1f", 100 * covered) +
                               "% of the active marrow");
  return combined;
}

} // namespace

// One factor holds for the whole calculation. An empty value makes effectiveDose keep the absorbed
// doses but skip the equivalent and effective ones.
RadiationWeight radiationWeight(const DeckFacts& facts) {
  if (facts.particle == "photon" || facts.particle == "electron")
    return RadiationWeight{1.0, ""};
  if (facts.particle != "neutron")
    return RadiationWeight{std::nullopt, "no radiation weighting factor for source particle '" +
                                             facts.particle + "': no equivalent dose"};
  if (facts.sourceEnergies.empty())
    return RadiationWeight{std::nullopt,
                           "neutron source without a readable energy: no equivalent dose"};
  // The probabilities need not sum to 1: energies 1 and 3 MeV with probabilities 1 and 3 give 10 /
  // 4 = 2.5 MeV. There must be a probability for each energy. If they sum to zero, the first
  // energy is used.
  double probability = 0, weighted = 0;
  for (std::size_t i = 0; i < facts.sourceEnergies.size(); ++i) {
    probability += facts.sourceProbabilities[i];
    weighted += facts.sourceProbabilities[i] * facts.sourceEnergies[i];
  }
  const bool spectrum = facts.sourceEnergies.size() > 1;
  const double mean = probability > 0 ? weighted / probability : facts.sourceEnergies.front();
  // neutronRadiationWeight takes the logarithm of the energy, so zero, negative and NaN stop here.
  if (!(mean > 0))
    return RadiationWeight{std::nullopt, "neutron source energy " + cli::formatted("%g", mean) +
                                             " MeV: no equivalent dose"};
  const double w = neutronRadiationWeight(mean);
  std::string note = "neutrons: radiation weighting factor " + cli::formatted("%.4g", w) + " at " +
                     (spectrum ? "the spectrum's mean energy " : "the source energy ") +
                     cli::formatted("%g", mean) + " MeV, applied to all the energy deposited";
  return RadiationWeight{w, note};
}

std::vector<ScoredRegion> scoredRegions(const std::vector<DoseRow>& rows) {
  std::vector<ScoredRegion> regions;
  for (const DoseRow& row : rows) {
    if (!row.dose || row.depositionBin.empty() || row.depositionBin == "total")
      continue;
    ScoredRegion region;
    std::istringstream words(row.depositionBin);
    for (std::string word; words >> word;) {
      try {
        region.cells.push_back(std::stoi(word));
      } catch (const std::exception&) {
        // One word that is no number drops the whole region: a partial cell list would credit the
        // dose to the wrong cells.
        region.cells.clear();
        break;
      }
    }
    if (region.cells.empty())
      continue;
    region.dose = *row.dose;
    // A missing error is taken as zero, so such a region adds nothing to sigma.
    region.relativeError = row.depositionError.value_or(0);
    regions.push_back(std::move(region));
  }
  return regions;
}

CellMasses volumeCardMasses(const std::string& deckPath) {
  const geometry::Model model = geometry::readDeck(deckPath, geometry::ReadMode::lenient);
  CellMasses masses;
  for (std::size_t i = 0; i < model.cells.size() && i < model.volumes.size(); ++i) {
    const geometry::Cell& cell = model.cells[i];
    // In MCNP input a negative density is in g/cm3 and a positive one is an atom density, so only
    // the former gives a mass directly: 100 cm3 at -1.05 is 105 g. Other cells get no entry, which
    // massMean treats as a missing mass.
    if (model.volumes[i] && cell.density < 0)
      masses[cell.number] = *model.volumes[i] * -cell.density;
  }
  return masses;
}

EffectiveDose effectiveDose(const std::vector<ScoredRegion>& regions, const CellMasses& masses,
                            const RadiationWeight& weight) {
  EffectiveDose result;
  if (!weight.note.empty())
    result.notes.push_back(weight.note);
  double sum = 0, variance = 0;
  std::vector<std::string> absent, tallied, untallied;
  double remainderSum = 0, remainderVariance = 0;
  int remainderCount = 0;
  // A region may serve several tissues, as the bones do for marrow and bone surface, because
  // regionsWithin tracks taken cells within one call only.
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
    if (tissue.absorbed && weight.value) {
      tissue.equivalent = *weight.value * *tissue.absorbed;
      tissue.equivalentSigma = *weight.value * *tissue.absorbedSigma;
      // Remainder tissues have weight 0 in the table, so they are gathered here and enter the sum
      // later as one mean.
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
  if (remainderCount > 0) {
    // The mean runs over the tallied tissues only, yet carries the full remainder weight. Two
    // tissues at 2 and 4 with sigmas 0.3 and 0.4 give 3 with sigma 0.5 / 2 = 0.25.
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
  // The sum is not rescaled to full coverage, so an untallied tissue adds nothing to it and
  // coveredWeight has to be read alongside. With all the named tissues tallied it reaches 0.75
  // before the remainder, as breast (0.12) and salivary glands (0.01) are absent.
  if (result.coveredWeight > 0) {
    result.effective = sum;
    result.sigma = std::sqrt(variance);
    std::vector<std::string> absentAll = absent;
    absentAll.insert(absentAll.end(), absentRemainderTissues().begin(),
                     absentRemainderTissues().end());
    result.notes.push_back(
        std::string(kEffectiveDoseName) + ": covers " +
        cli::formatted("%.2f", result.coveredWeight) +
        " of the tissue weights; absent in the phantom: " + cli::joined(absentAll, ", ") +
        "; not ICRP 103's sex-averaged effective dose");
  }
  return result;
}

} // namespace dosetable
