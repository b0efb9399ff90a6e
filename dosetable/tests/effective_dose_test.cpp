// Tissue, remainder and effective doses against sums worked out by hand.

#include "dosetable/effective_dose.h"
#include "dosetable/icrp_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using dosetable::CellMasses;
using dosetable::EffectiveDose;
using dosetable::RadiationWeight;
using dosetable::ScoredRegion;

// Feeds made-up region doses to the effective dose calculation and compares tissue, remainder and
// effective doses with sums written out in the tests. Doses are stated in MeV per gram; regions()
// multiplies them by k on the way in, and the checks divide by k on the way out, so the sums stay
// readable. Results travel from scored regions to tissues, from tissues to the remainder, and from
// both to the effective dose. The later tests check the cell lists, the marrow shares and the
// radiation weighting factors that this path depends on.
constexpr double k = dosetable::kGrayPerMevPerGram;

// One row of a test's dose table. Several cells in one row mean a single dose scored over their
// union, not one dose for each cell.
struct Scored {
  std::vector<int> cells;
  double mevPerGram;
  // A fraction of the dose, so 0.1 on a dose of 2.0 is a sigma of 0.2.
  double relativeError;
};

// Scales the dose but not the relative error, which has no unit. The tally number is left at its
// default, and a test that needs another sets it afterwards.
std::vector<ScoredRegion> regions(const std::vector<Scored>& table) {
  std::vector<ScoredRegion> out;
  for (const Scored& s : table)
    out.push_back(ScoredRegion{s.cells, s.mevPerGram * k, s.relativeError});
  return out;
}

// Returns a reference into the dose passed in, so that object has to outlive the result. An
// unknown name throws, which fails the test instead of comparing against some other tissue.
const dosetable::TissueDose& tissue(const EffectiveDose& dose, const std::string& name) {
  for (const dosetable::TissueDose& t : dose.tissues)
    if (t.tissue == name)
      return t;
  throw std::invalid_argument("no tissue " + name);
}

// Defined ahead of the deck table because that table copies it during initialization, which runs
// from top to bottom within a file.
const std::vector<int> kHeart = {54, 55, 56, 57, 58, 59, 60, 61};

// The 14 organs of today's decks (deck A of the study).
const std::vector<Scored> kDeckA = {
    {{8}, 2.0, 0.1},   {{9}, 4.0, 0.2},       {{7}, 1.0, 0.01},    {{10}, 3.0, 0.02},
    {{11}, 5.0, 0.03}, {{12}, 7.0, 0.03},     {{15}, 6.0, 0.05},   {{17}, 0.5, 0.04},
    {{41}, 2.0, 0.02}, {{42, 43}, 1.0, 0.02}, {{44}, 8.0, 0.06},   {{45}, 1.5, 0.03},
    {{47}, 2.5, 0.04}, {{48}, 3.5, 0.05},     {kHeart, 4.5, 0.02},
};

// Masses in grams by cell, used to weight the cells of one tissue against each other. The region
// {42, 43} counts with 600 + 400 = 1000 g.
const CellMasses kMasses = {{8, 1000},  {9, 500},   {21, 3000}, {24, 1000}, {25, 100}, {26, 300},
                            {28, 1200}, {29, 1100}, {41, 2000}, {42, 600},  {43, 400}};

// Every region of the tests is scored by tally 0, a photon tally.
const dosetable::RadiationWeights kPhotons = {{0, RadiationWeight{1.0, ""}}};

// Three decks that tally more or fewer organs go through the same checks, so a tissue that is
// partly or wholly missing changes the expected sums in a known way.
TEST(EffectiveDose, ThreeDeckStudyAgainstSumsWorkedByHand) {
  // Deck B: deck A without the left lung and the kidneys.
  std::vector<Scored> deckB;
  // Compares the whole cell list, so only the regions that consist of exactly cell 9 or exactly
  // cell 45 are dropped.
  for (const Scored& s : kDeckA)
    if (s.cells != std::vector<int>{9} && s.cells != std::vector<int>{45})
      deckB.push_back(s);
  // Deck C: every organ cell tallied.
  std::vector<Scored> deckC = kDeckA;
  // Adds the colon, urinary bladder, oesophagus, four remainder tissues and six bones, all absent
  // from deck A.
  const std::vector<Scored> extra = {
      {{19}, 2.2, 0.05}, {{13}, 1.1, 0.05}, {{18}, 0.9, 0.05}, {{50}, 1.2, 0.05}, {{52}, 1.3, 0.05},
      {{62}, 1.4, 0.05}, {{49}, 1.6, 0.05}, {{21}, 0.4, 0.05}, {{24}, 0.6, 0.05}, {{25}, 1.2, 0.05},
      {{26}, 1.4, 0.05}, {{28}, 1.8, 0.05}, {{29}, 2.4, 0.05}};
  deckC.insert(deckC.end(), extra.begin(), extra.end());

  // Red marrow: spine (cervical 3.9 + thoracic 16.1 + lumbar 12.3 + sacrum
  // 9.9 = 42.2 % of the active marrow) and skull (cranium 7.6 + mandible 0.8).
  const double marrowA = (42.2 * 2.0 + 8.4 * 1.0) / (42.2 + 8.4);
  // Bone surface is a mean by mass, while marrow is weighted by marrow share: 5000 / 3000 = 1.667
  // here against 92.8 / 50.6 = 1.834 for the same two bone regions.
  const double boneSurfaceA = (2000 * 2.0 + 1000 * 1.0) / 3000;
  const double lungsA = (1000 * 2.0 + 500 * 4.0) / 1500;
  // A plain mean of kidneys, pancreas, spleen and heart, 3.0, with no weighting by mass.
  const double remainderA = (1.5 + 2.5 + 3.5 + 4.5) / 4;
  // The weights add up to 0.67, and the sum is not divided by that, so a tissue without a tally
  // lowers the effective dose. The stomach takes 5.0 from cell 11; the 7.0 of cell 12 enters no
  // term.
  const double expectedA = 0.12 * marrowA + 0.12 * lungsA + 0.12 * 5.0 + 0.08 * 6.0 + 0.04 * 3.0 +
                           0.04 * 8.0 + 0.01 * boneSurfaceA + 0.01 * 0.5 + 0.01 * 1.0 +
                           0.12 * remainderA;
  // B: the right lung alone stands for the lungs; the remainder is the mean
  // of the three tissues left.
  const double remainderB = (2.5 + 3.5 + 4.5) / 3;
  // Losing the left lung lowers the lung dose from 2.667 to 2.0, and losing the kidneys raises the
  // remainder from 3.0 to 3.5. The weights stay as in deck A, so the covered weight is still 0.67.
  const double expectedB = 0.12 * marrowA + 0.12 * 2.0 + 0.12 * 5.0 + 0.08 * 6.0 + 0.04 * 3.0 +
                           0.04 * 8.0 + 0.01 * boneSurfaceA + 0.01 * 0.5 + 0.01 * 1.0 +
                           0.12 * remainderB;
  // With every bone tallied the divisor is the sum of all the shares, 99.9 and not 100.
  const double marrowC = (6.7 * 0.4 + 2.3 * 0.6 + 0.8 * 1.2 + 2.8 * 1.4 + 17.5 * 1.8 + 19.2 * 2.4 +
                          42.2 * 2.0 + 8.4 * 1.0) /
                         99.9;
  // The skull region enters with the 1000 g of its two cells together; the result is 12140 / 9700
  // = 1.252.
  const double boneSurfaceC = (3000 * 0.4 + 1000 * 0.6 + 100 * 1.2 + 300 * 1.4 + 1200 * 1.8 +
                               1100 * 2.4 + 2000 * 2.0 + 1000 * 1.0) /
                              (3000 + 1000 + 100 + 300 + 1200 + 1100 + 2000 + 1000);
  // All eight remainder tissues are present: 17.5 / 8 = 2.1875.
  const double remainderC = (1.2 + 1.3 + 4.5 + 1.5 + 2.5 + 1.4 + 3.5 + 1.6) / 8;
  // The colon adds 0.12 to the covered weight and the bladder and oesophagus 0.04 each, giving
  // 0.87. The other 0.13 belongs to breast and salivary glands, which have no cells in the
  // phantom.
  const double expectedC = 0.12 * marrowC + 0.12 * 2.2 + 0.12 * lungsA + 0.12 * 5.0 + 0.08 * 6.0 +
                           0.04 * 1.1 + 0.04 * 0.9 + 0.04 * 3.0 + 0.04 * 8.0 + 0.01 * boneSurfaceC +
                           0.01 * 0.5 + 0.01 * 1.0 + 0.12 * remainderC;

  struct Case {
    const char* deck;
    std::vector<Scored> scored;
    double effectiveMevPerGram, covered, remainder, marrow, boneSurface;
  };
  const Case cases[] = {
      {"A", kDeckA, expectedA, 0.67, remainderA, marrowA, boneSurfaceA},
      {"B", deckB, expectedB, 0.67, remainderB, marrowA, boneSurfaceA},
      {"C", deckC, expectedC, 0.87, remainderC, marrowC, boneSurfaceC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    const EffectiveDose dose = dosetable::effectiveDose(regions(c.scored), kMasses, kPhotons);
    // Stops here if there is no value, since the next line dereferences it.
    ASSERT_TRUE(dose.effective);
    // Dividing by the expected dose turns the tolerance into a relative one; the doses in gray are
    // too small for a fixed difference to be meaningful.
    EXPECT_NEAR(*dose.effective / (c.effectiveMevPerGram * k), 1.0, 1e-6);
    EXPECT_NEAR(dose.coveredWeight, c.covered, 1e-12);
    EXPECT_NEAR(*dose.remainder / (c.remainder * k), 1.0, 1e-9);
    EXPECT_NEAR(*tissue(dose, "red bone marrow").equivalent / (c.marrow * k), 1.0, 1e-9);
    EXPECT_NEAR(*tissue(dose, "bone surface").equivalent / (c.boneSurface * k), 1.0, 1e-9);
    EXPECT_FALSE(tissue(dose, "breast").equivalent);
    EXPECT_EQ(tissue(dose, "breast").note, "absent in the male phantom");
  }
}

TEST(EffectiveDose, MissingTissuesAreNamedAndLeftOutOfTheWeights) {
  // Deck B of the study: no left lung, no kidneys.
  std::vector<Scored> deckB;
  for (const Scored& s : kDeckA)
    if (s.cells != std::vector<int>{9} && s.cells != std::vector<int>{45})
      deckB.push_back(s);
  const EffectiveDose dose = dosetable::effectiveDose(regions(deckB), kMasses, kPhotons);
  // The lungs keep a dose from cell 8 alone, so the note names the missing cell. Tissues with no
  // tallied cell get the shorter note and no dose.
  EXPECT_EQ(tissue(dose, "lungs").note, "cells 9 not tallied");
  EXPECT_EQ(tissue(dose, "kidneys").note, "not tallied");
  EXPECT_EQ(tissue(dose, "colon").note, "not tallied");
  EXPECT_FALSE(tissue(dose, "colon").equivalent);
  ASSERT_FALSE(dose.notes.empty());
  EXPECT_EQ(dose.notes[0], "remainder: the mean of 3 tallied tissues (heart, pancreas, spleen); "
                           "not tallied: adrenals, gall bladder, kidneys, small intestine, thymus");

  // Only one remainder tissue: it is the remainder. None: no remainder weight.
  const EffectiveDose one = dosetable::effectiveDose(regions({{{48}, 3.5, 0.1}}), {}, kPhotons);
  EXPECT_NEAR(*one.remainder / (3.5 * k), 1.0, 1e-12);
  // The single tissue carries the whole remainder weight of 0.12, and no masses are needed for a
  // tissue made of one region.
  EXPECT_NEAR(*one.effective / (0.12 * 3.5 * k), 1.0, 1e-12);
  EXPECT_NEAR(one.coveredWeight, 0.12, 1e-12);
  const EffectiveDose none = dosetable::effectiveDose(regions({{{17}, 0.5, 0.1}}), {}, kPhotons);
  EXPECT_FALSE(none.remainder);
  // The brain has a weight of its own, 0.01, and is no part of the remainder, so the remainder
  // stays empty and adds nothing.
  EXPECT_NEAR(*none.effective / (0.01 * 0.5 * k), 1.0, 1e-12);
  EXPECT_NEAR(none.coveredWeight, 0.01, 1e-12);
  const EffectiveDose nothing = dosetable::effectiveDose({}, {}, kPhotons);
  // Without any region the result is empty, which keeps "not known" apart from a dose of zero.
  EXPECT_FALSE(nothing.effective);
}

TEST(EffectiveDose, OneSigmaFromTheRegionsRelativeErrors) {
  const EffectiveDose dose = dosetable::effectiveDose(
      regions({{{8}, 2.0, 0.1}, {{9}, 4.0, 0.2}, {{17}, 0.5, 0.04}}), kMasses, kPhotons);
  // Lungs: (2/3) * 2.0 * 0.1 and (1/3) * 4.0 * 0.2 in quadrature.
  const double lungsSigma = std::hypot(2.0 / 3 * 0.2, 1.0 / 3 * 0.8);
  EXPECT_NEAR(*tissue(dose, "lungs").absorbedSigma / (lungsSigma * k), 1.0, 1e-9);
  // The lung sigma is 0.2981 and the brain's 0.02. Each is multiplied by its tissue weight before
  // the squares are added, which treats the regions' errors as independent.
  const double effectiveSigma = std::hypot(0.12 * lungsSigma, 0.01 * 0.5 * 0.04);
  EXPECT_NEAR(*dose.sigma / (effectiveSigma * k), 1.0, 1e-9);
}

TEST(TissueDefinitions, EachTissueHasTheCellsOfItsOrganInThePhantom) {
  // The cells of the phantom's cell cards, by their comments: "8 ... $right
  // lung", "54 ... $heart-left-ventricle" to "61 ... $contents-right atrium".
  struct Case {
    const char* tissue;
    std::vector<int> cells;
  };
  // Red marrow and bone surface are both estimated from these nine cells; they differ only in how
  // the cells are weighted.
  const std::vector<int> skeleton = {21, 24, 25, 26, 28, 29, 41, 42, 43};
  const Case cases[] = {
      {"red bone marrow", skeleton},
      {"colon", {19}},
      {"lungs", {8, 9}},
      {"stomach", {11}},
      {"breast", {}},
      {"gonads", {15}},
      {"urinary bladder", {13}},
      {"oesophagus", {18}},
      {"liver", {10}},
      {"thyroid", {44}},
      {"bone surface", skeleton},
      {"brain", {17}},
      {"salivary glands", {}},
      {"skin", {7}},
      {"adrenals", {50}},
      {"gall bladder", {52}},
      {"heart", {54, 55, 56, 57, 58, 59, 60, 61}},
      {"kidneys", {45}},
      {"pancreas", {47}},
      {"small intestine", {62}},
      {"spleen", {48}},
      {"thymus", {49}},
  };
  const auto& definitions = dosetable::tissueDefinitions();
  // The loop compares by position, so the order of the tissues is checked too, and the sizes must
  // agree before cases is indexed.
  ASSERT_EQ(definitions.size(), std::size(cases));
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    EXPECT_EQ(definitions[i].name, cases[i].tissue);
    EXPECT_EQ(definitions[i].cells, cases[i].cells) << cases[i].tissue;
  }
  EXPECT_EQ(dosetable::skeletonCells(), skeleton);
}

TEST(EffectiveDose, MarrowEstimateWeightsTheBonesByTheirActiveMarrow) {
  // ICRP 70's adult shares, percent, summed over the bones each cell holds.
  struct Bone {
    int cell;
    double percent;
  };
  // Here the skull's 8.4 % is split into cell 42 with 7.6 and cell 43 with 0.8.
  const Bone bones[] = {{42, 7.6},  {43, 0.8},  {26, 2.8}, {25, 0.8}, {29, 19.2},
                        {41, 42.2}, {28, 17.5}, {21, 6.7}, {24, 2.3}};
  double total = 0;
  for (const Bone& bone : bones) {
    EXPECT_NEAR(dosetable::activeMarrowFraction(bone.cell), bone.percent / 99.9, 1e-12)
        << "cell " << bone.cell;
    total += dosetable::activeMarrowFraction(bone.cell);
  }
  // The shares add up to 99.9 % as listed, and dividing by 99.9 makes the fractions sum to one.
  EXPECT_NEAR(total, 1.0, 1e-12);
  // A cell without active marrow gives exactly zero, not an error.
  EXPECT_EQ(dosetable::activeMarrowFraction(17), 0.0);

  // Pelvis and leg bones alone: their shares, and a note on the marrow covered.
  const EffectiveDose dose =
      dosetable::effectiveDose(regions({{{28}, 3.0, 0.1}, {{21}, 1.0, 0.1}}), kMasses, kPhotons);
  const auto& marrow = tissue(dose, "red bone marrow");
  // The estimate is divided by the share tallied, 24.2, not by 99.9: 59.2 / 24.2 = 2.446. A mean
  // by mass would give 1.571, so the two weightings cannot be confused. The note's percentage is
  // 24.2 / 99.9.
  EXPECT_NEAR(*marrow.absorbed / ((17.5 * 3.0 + 6.7 * 1.0) / (17.5 + 6.7) * k), 1.0, 1e-9);
  EXPECT_EQ(marrow.note, "estimate from the bones' dose; the bones tallied hold 24.2% of the "
                         "active marrow");
}

// The two vectors run in parallel, one probability for each energy. The probabilities need not add
// up to one.
dosetable::DeckFacts sourceOf(const char* particle, std::vector<double> mev,
                              std::vector<double> probability) {
  dosetable::DeckFacts facts;
  facts.particle = particle;
  facts.sourceEnergies = std::move(mev);
  facts.sourceProbabilities = std::move(probability);
  return facts;
}

// The particles are given as a tally card names them, such as "n" or "n,p" for several in one
// tally.
dosetable::DeckTally tallyOf(int number, const char* particles) {
  dosetable::DeckTally tally;
  tally.number = number;
  tally.particles = particles;
  return tally;
}

TEST(RadiationWeight, NeutronsByTheContinuousFunctionOfTheSourceEnergy) {
  // ICRP 103: below 1 MeV 2.5 + 18.2 exp(-ln(E)^2 / 6), from 1 to 50 MeV
  // 5.0 + 17.0 exp(-ln(2E)^2 / 6), above 2.5 + 3.25 exp(-ln(0.04E)^2 / 6).
  struct Case {
    double mev, weight;
  };
  // One energy for each branch of the function. At 0.1 MeV, ln(E)^2 / 6 is 0.88365 and its
  // negative exponential 0.41327, so the factor is 2.5 + 18.2 * 0.41327 = 10.0215.
  const Case cases[] = {{0.1, 10.02154756}, {5, 12.02562134}, {100, 4.85927174}};
  for (const Case& c : cases) {
    EXPECT_NEAR(dosetable::neutronRadiationWeight(c.mev), c.weight, 1e-7) << c.mev << " MeV";
    const RadiationWeight weight =
        dosetable::radiationWeight(sourceOf("neutron", {c.mev}, {1}), tallyOf(6, "n"));
    ASSERT_TRUE(weight.value);
    EXPECT_NEAR(*weight.value, c.weight, 1e-7);
    // The weight is filed under tally 0 because that is the number regions() leaves on its rows.
    const EffectiveDose dose =
        dosetable::effectiveDose(regions({{{17}, 0.5, 0.1}}), {}, {{0, weight}});
    EXPECT_NEAR(*tissue(dose, "brain").equivalent / (c.weight * 0.5 * k), 1.0, 1e-7);
  }
}

TEST(RadiationWeight, AveragedOverTheSourceSpectrumByProbability) {
  // w(0.1 MeV) = 2.5 + 18.2 exp(-(ln 0.1)^2 / 6) = 10.02155 and w(10 MeV) =
  // 5.0 + 17.0 exp(-(ln 20)^2 / 6) = 8.80942: at equal weight 9.41549 (the
  // factor at their mean energy, 5.05 MeV, would be 11.972); 1 and 3 MeV at
  // 0.25 and 0.75: w(1) = 5 + 17 exp(-(ln 2)^2 / 6) = 20.69179, w(3) =
  // 5 + 17 exp(-(ln 6)^2 / 6) = 14.95571, mean 16.38973.
  struct Case {
    std::vector<double> mev, probability;
    double weight;
    const char* note;
  };
  // The first two cases differ only in the scale of the probabilities and must give the same
  // factor. The last has a single energy, so its note names that energy and no average.
  const Case cases[] = {
      {{0.1, 10}, {1, 1}, 9.41549, "averaged over the source spectrum's 2 energies"},
      {{0.1, 10}, {0.5, 0.5}, 9.41549, "averaged over the source spectrum's 2 energies"},
      {{1, 3}, {0.25, 0.75}, 16.38973, "averaged over the source spectrum's 2 energies"},
      {{0.1}, {1}, 10.02155, "at the source energy 0.1 MeV"},
  };
  for (const Case& c : cases) {
    const RadiationWeight weight =
        dosetable::radiationWeight(sourceOf("neutron", c.mev, c.probability), tallyOf(16, "n"));
    ASSERT_TRUE(weight.value) << weight.note;
    // The expected factors are written to five decimals, so the tolerance leaves room for their
    // rounding.
    EXPECT_NEAR(*weight.value, c.weight, 5e-5);
    EXPECT_NE(weight.note.find(c.note), std::string::npos) << weight.note;
    EXPECT_NE(weight.note.find("an approximation"), std::string::npos) << weight.note;
    EXPECT_EQ(weight.note.rfind("neutrons: radiation weighting factor ", 0), 0u) << weight.note;
  }
}

TEST(RadiationWeight, BelongsToTheTallysParticleWhateverTheSource) {
  struct Case {
    const char* source;
    const char* tallied;
    std::optional<double> weight;
    const char* note; // part of the note; "" for none
  };
  // Photon and electron tallies get 1 even under a neutron source. The neutron factor is taken at
  // source energies, so it needs a neutron source and a tally of neutrons alone; the remaining
  // cases have no factor and a note saying why.
  const Case cases[] = {
      {"neutron", "p", 1.0, ""},
      {"neutron", "e", 1.0, ""},
      {"neutron", "p,e", 1.0, ""},
      {"photon", "p", 1.0, ""},
      {"electron", "e", 1.0, ""},
      {"neutron", "2", 1.0, ""},
      {"photon", "n", std::nullopt, "neutrons of a photon source"},
      {"neutron", "n,p", std::nullopt, "neutrons and other particles in one tally"},
      {"neutron", "h", std::nullopt, "no radiation weighting factor for its particle 'h'"},
      {"neutron", "", std::nullopt, "no particle named"},
  };
  for (const Case& c : cases) {
    const RadiationWeight weight =
        dosetable::radiationWeight(sourceOf(c.source, {0.1, 10}, {1, 1}), tallyOf(6, c.tallied));
    // Compares the optionals themselves, so a case without a factor passes only if none was
    // returned.
    EXPECT_EQ(weight.value, c.weight) << c.source << " source, tally :" << c.tallied;
    if (*c.note == '\0')
      EXPECT_EQ(weight.note, "") << c.tallied;
    else
      EXPECT_NE(weight.note.find(c.note), std::string::npos) << weight.note;
  }
  // A deck with a neutron tally and a photon tally: each region weighted by
  // its own tally's factor, a tissue of both the mass mean of the weighted
  // doses: lungs 8 (1000 g, photons, 2 MeV/g) and 9 (500 g, neutrons at
  // 0.1 MeV, 4 MeV/g): (1000 * 2 + 500 * 4 * 10.02155) / 1500 = 14.69540.
  dosetable::DeckFacts deck = sourceOf("neutron", {0.1}, {1});
  deck.tallies = {tallyOf(6, "p"), tallyOf(16, "n")};
  std::vector<ScoredRegion> scored = regions({{{8}, 2.0, 0.1}, {{9}, 4.0, 0.2}, {{17}, 0.5, 0.1}});
  // The numbers have to match the deck's tallies, because each region's factor is looked up by
  // them.
  scored[1].tally = 16;
  scored[2].tally = 6;
  scored[0].tally = 6;
  const EffectiveDose dose =
      dosetable::effectiveDose(scored, kMasses, dosetable::radiationWeights(deck));
  // The absorbed dose carries no radiation weight: 4000 / 1500 = 2.667, against 14.695 for the
  // equivalent dose.
  EXPECT_NEAR(*tissue(dose, "lungs").absorbed / k, (1000 * 2.0 + 500 * 4.0) / 1500, 1e-9);
  EXPECT_NEAR(*tissue(dose, "lungs").equivalent / k, 14.69540, 5e-5);
  EXPECT_NEAR(*tissue(dose, "brain").equivalent / k, 0.5, 1e-9);
  // One note for the neutron tally; the photon tally needs none.
  EXPECT_EQ(std::count_if(dose.notes.begin(), dose.notes.end(),
                          [](const std::string& note) {
                            return note.rfind("tally 16: neutrons: radiation weighting factor "
                                              "10.02 at the source energy 0.1 MeV",
                                              0) == 0;
                          }),
            1);
  // A tissue whose tally has no factor gets no equivalent dose.
  deck.tallies[1] = tallyOf(16, "n,p");
  const EffectiveDose mixed =
      dosetable::effectiveDose(scored, kMasses, dosetable::radiationWeights(deck));
  // One region without a factor leaves the whole tissue without an equivalent dose, although cell
  // 8 has its photon factor. The brain, scored by the photon tally alone, is not affected.
  EXPECT_FALSE(tissue(mixed, "lungs").equivalent);
  EXPECT_NEAR(*tissue(mixed, "brain").equivalent / k, 0.5, 1e-9);
}

} // namespace
