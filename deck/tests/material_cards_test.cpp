// The atom-fraction materials hold the same tissues as the weight-fraction
// ones: converted back to fractions by mass, every constituent of at least
// 0.01 % by mass comes within 0.05 % of the weight variant's value.

#include "deck/cards.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using testing_support::linesOf;

namespace {

// Standard atomic weights by atomic number.
const std::map<int, double> kAtomicWeights = {
    {1, 1.008},   {6, 12.011},  {7, 14.007}, {8, 15.999},  {9, 18.998},  {11, 22.990}, {12, 24.305},
    {14, 28.085}, {15, 30.974}, {16, 32.06}, {17, 35.45},  {19, 39.098}, {20, 40.078}, {26, 55.845},
    {30, 65.38},  {37, 85.468}, {38, 87.62}, {40, 91.224}, {82, 207.2},
};

// The identifier divided by 1000 serves as the atomic number, so 6012 would give 6 and look up
// carbon. The sign of the fraction tells the two kinds of card apart: the test expects atom
// fractions above zero and negates the weight variant's values before comparing them.
struct Constituent {
  int identifier;
  double fraction;
};

// The materials of the block: name ("m3") -> constituents, the "&"
// continuations joined and "$" comments left out.
std::map<std::string, std::vector<Constituent>> materialsOf(const std::string& block) {
  // Words are gathered by material first and paired afterwards, because a material's entries may
  // run over several lines.
  std::map<std::string, std::vector<std::string>> entries;
  std::string name;
  bool continued = false;
  for (const std::string& line : linesOf(block)) {
    std::istringstream words(line.substr(0, line.find('$')));
    std::string word;
    // On a continuation line the short circuit keeps the name from being read, so the first word
    // counts as data and the name of the line before stays in force.
    if (!continued && (!(words >> name) || name[0] != 'm')) {
      continue; // the comment line
    }
    continued = false;
    while (words >> word) {
      // The last word of the line decides: an "&" followed by another word on the same line would
      // not carry over.
      continued = word == "&";
      if (!continued) {
        entries[name].push_back(word);
      }
    }
  }
  std::map<std::string, std::vector<Constituent>> materials;
  for (const auto& [material, words] : entries) {
    // Words are taken two at a time as identifier and fraction; an unpaired last word is dropped.
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
      materials[material].push_back({std::stoi(words[i]), std::stod(words[i + 1])});
    }
  }
  return materials;
}

struct VariantPair {
  const char* name;
  deck::MaterialVariant atom, weight;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VariantPair. Failures then print the name instead of raw bytes.
void PrintTo(const VariantPair& pair, std::ostream* out) {
  *out << pair.name;
}

class AtomFractions : public testing::TestWithParam<VariantPair> {};

TEST_P(AtomFractions, GiveBackTheMassFractions) {
  const auto atom = materialsOf(deck::materialCards("55137 1.0", GetParam().atom));
  const auto weight = materialsOf(deck::materialCards("55137 1.0", GetParam().weight));
  for (const char* name : {"m3", "m4", "m5"}) {
    ASSERT_EQ(atom.count(name), 1u) << name;
    const std::vector<Constituent>& atoms = atom.at(name);
    const std::vector<Constituent>& masses = weight.at(name);
    // The second loop indexes both lists with the same i, so unequal lengths have to end the test
    // here.
    ASSERT_EQ(atoms.size(), masses.size()) << name;
    double total = 0, atomTotal = 0;
    for (const Constituent& c : atoms) {
      EXPECT_GT(c.fraction, 0) << name << " " << c.identifier;
      atomTotal += c.fraction;
      // This sums atom fraction times atomic weight, the divisor that turns one such product into
      // a mass fraction. For water, 2/3 * 1.008 + 1/3 * 15.999 is 6.005, and hydrogen's share is
      // 0.672 / 6.005 = 0.112.
      total += c.fraction * kAtomicWeights.at(c.identifier / 1000);
    }
    EXPECT_NEAR(atomTotal, 1, 1e-4) << name;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      EXPECT_EQ(atoms[i].identifier, masses[i].identifier) << name;
      const double wanted = -masses[i].fraction;
      const double back = atoms[i].fraction * kAtomicWeights.at(atoms[i].identifier / 1000) / total;
      // The tolerance is relative: a wanted 0.1 allows a difference of 0.00005. Smaller
      // constituents still have their identifier and position compared above.
      if (wanted >= 1e-4) {
        EXPECT_NEAR(back, wanted, 5e-4 * wanted)
            << name << " " << atoms[i].identifier << ": " << back << " by mass";
      }
    }
  }
  // The loop above leaves m2 out, so its number of constituents is checked here alone.
  EXPECT_EQ(atom.at("m2").size(), 2u);
  for (const std::string& line : linesOf(deck::materialCards("55137 1.0", GetParam().atom))) {
    // The limit of 80 columns covers the text before "$"; a comment may run past it. Without a
    // "$", find gives npos and the whole line is measured.
    EXPECT_LE(line.substr(0, line.find('$')).size(), 80u) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variants, AtomFractions,
    testing::Values(VariantPair{"nuclides", deck::MaterialVariant::atomNuclides,
                                deck::MaterialVariant::weightNuclides},
                    VariantPair{"elements", deck::MaterialVariant::atomElements,
                                deck::MaterialVariant::weightElements}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
