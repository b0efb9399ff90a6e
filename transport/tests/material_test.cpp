// Materials from m-card pairs and cell densities, against numbers worked by
// hand from the standard atomic weights (H 1.008, O 15.999, C 12.011,
// Pb 207.2 g/mol); ZAIDs; refusals naming the deck and the line.

#include "transport/elements.h"
#include "transport/material.h"

#include "workdir/file_error.h"

#include <gtest/gtest.h>
#include <xraylib.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

using transport::Constituent;
using transport::makeMaterial;
using transport::Material;

// Feeds short literal inputs to zaidElement, atomicWeight and makeMaterial and compares the
// results with numbers worked out beside each case. The ZAID and weight tests cover the two
// lookups by themselves; the material tests then check how pairs and a density turn into
// fractions, densities and electrons per gram. The water cases share two constants, so several
// spellings of one substance must end in the same Material. The last test expects a
// workdir::FileError for each bad input and checks how its message begins and which problem it
// states.
TEST(Zaid, ElementOfEachForm) {
  const struct {
    const char* zaid;
    // Empty where the text must be rejected as a whole: a bare dot, a trailing blank or a second
    // suffix is not trimmed off. The element is the number divided by 1000, so 92235 gives 92,
    // while 999 gives 0 and is refused, as is 99000.
    std::optional<int> z;
  } cases[] = {
      {"1001", 1},
      {"1002.84p", 1},
      {"8000", 8},
      {"8016.04p", 8},
      {"82000.04p", 82},
      {"92235.80c", 92},
      {"6000.84p", 6},
      {"98252", 98},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"1001.", std::nullopt},
      {"999", std::nullopt},
      {"99000", std::nullopt},
      {"-1001", std::nullopt},
      {"1001 ", std::nullopt},
      {"1001.84p.x", std::nullopt},
      {"1234567", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transport::zaidElement(c.zaid), c.z) << "'" << c.zaid << "'";
}

TEST(AtomicWeight, AgreesWithXraylibsRoundedValues) {
  // xraylib's weights are rounded and partly older; those it has for
  // elements without stable isotopes (and its thulium, 167.27 instead of
  // 168.93) differ by more.
  for (int z = 1; z <= 98; ++z) {
    // These five get 2.5 % instead of 0.6 %: thulium's 168.93 against 167.27 is already 1 % apart.
    const bool differs = z == 43 || z == 61 || z == 69 || z == 94 || z == 97;
    const double theirs = AtomicWeight(z, nullptr);
    EXPECT_NEAR(transport::atomicWeight(z), theirs, theirs * (differs ? 0.025 : 0.006))
        << transport::elementSymbol(z);
  }
  EXPECT_EQ(transport::elementSymbol(82), "Pb");
}

// Water: A = (2 x 1.008 + 15.999) / 3 = 6.005 g/mol per atom; mass
// fractions 2.016 / 18.015 and 15.999 / 18.015.
constexpr double waterAtomWeight = 18.015 / 3;
constexpr double hydrogenMass = 2.016 / 18.015;

struct WaterCase {
  const char* name;
  std::vector<Constituent> pairs;
  // Signed as on a cell card: negative is g/cm3, positive is atoms/(b cm). The two fields below
  // are the expected results, both positive.
  double density;
  double massDensity;
  double atomDensity;
};

TEST(Material, WaterFromAtomsOrMassAndEitherDensity) {
  // 0.602214076 is Avogadro's number times 1e-24 cm2 per barn. At 1 g/cm3 water has 0.602214076 /
  // 6.005 = 0.1003 atoms/(b cm); the last case goes the other way, from 0.1 to 0.997 g/cm3.
  const WaterCase cases[] = {
      {"atoms, g/cm3",
       {{"1001.84p", 2}, {"8016.84p", 1}},
       -1.0,
       1.0,
       0.602214076 / waterAtomWeight},
      {"atoms not normalised",
       {{"1001", 0.2}, {"8000", 0.1}},
       -1.0,
       1.0,
       0.602214076 / waterAtomWeight},
      {"mass fractions",
       {{"1001", -hydrogenMass}, {"8016", -(1 - hydrogenMass)}},
       -1.0,
       1.0,
       0.602214076 / waterAtomWeight},
      {"isotopes merged",
       {{"1001", 1.5}, {"1002", 0.5}, {"8016", 1}},
       -1.0,
       1.0,
       0.602214076 / waterAtomWeight},
      {"atoms/(b cm)", {{"1001", 2}, {"8016", 1}}, 0.1, 0.1 * waterAtomWeight / 0.602214076, 0.1},
  };
  for (const WaterCase& c : cases) {
    const Material m = makeMaterial(7, c.pairs, c.density, "deck.i", 12);
    // Two elements even from three pairs: 1001 and 1002 add up to 1.5 + 0.5 = 2 hydrogen atoms,
    // weighted as the natural element. The assertion stops the test before the indexing below
    // could run past the end.
    ASSERT_EQ(m.elements.size(), 2u) << c.name;
    EXPECT_EQ(m.elements[0].z, 1) << c.name;
    EXPECT_EQ(m.elements[1].z, 8) << c.name;
    EXPECT_NEAR(m.elements[0].atomFraction, 2.0 / 3, 1e-9) << c.name;
    EXPECT_NEAR(m.elements[1].atomFraction, 1.0 / 3, 1e-9) << c.name;
    EXPECT_NEAR(m.elements[0].massFraction, hydrogenMass, 1e-9) << c.name;
    EXPECT_NEAR(m.massDensity, c.massDensity, 1e-9) << c.name;
    EXPECT_NEAR(m.atomDensity, c.atomDensity, 1e-9) << c.name;
    EXPECT_NEAR(m.meanAtomicWeight, waterAtomWeight, 1e-9) << c.name;
    // 10 electrons per 18.015 g/mol.
    EXPECT_NEAR(m.electronsPerGram / (10 / 18.015 * 6.02214076e23), 1, 1e-9) << c.name;
  }
}

TEST(Material, MassFractionsOfAMixture) {
  // Half lead and half carbon by mass: atom fractions (0.5/207.2) and
  // (0.5/12.011) normalised, so lead 12.011 / (207.2 + 12.011).
  const Material m = makeMaterial(3, {{"82000", -1}, {"6000", -1}}, -5.0, "d", 1);
  ASSERT_EQ(m.elements.size(), 2u);
  // Lead is second although the card names it first, because elements come in order of Z. Its atom
  // fraction is 12.011 / 219.211 = 0.0548.
  EXPECT_NEAR(m.elements[1].atomFraction, 12.011 / (207.2 + 12.011), 1e-9);
  EXPECT_NEAR(m.elements[0].massFraction, 0.5, 1e-12);
  // Atoms per gram add up over the elements: 5 x 0.602214 x (0.002413 + 0.041629) = 0.1326
  // atoms/(b cm).
  EXPECT_NEAR(m.atomDensity, 5.0 * 0.602214076 * (0.5 / 207.2 + 0.5 / 12.011), 1e-9);
}

TEST(Material, RefusalsNameTheDeckLineAndProblem) {
  const struct {
    std::vector<Constituent> pairs;
    double density;
    const char* problem;
  } cases[] = {
      {{{"1001", 2}, {"8016", -1}}, -1, "mixed"},
      {{{"1001", 2}, {"x8016", 1}}, -1, "'x8016' names no element"},
      {{{"99000", 1}}, -1, "'99000' names no element"},
      {{{"1001", 0}}, -1, "zero"},
      {{{"1001", NAN}}, -1, "zero or non-numeric"},
      {{}, -1, "no ZAID"},
      {{{"1001", 1}}, 0, "density"},
      {{{"1001", 1}}, INFINITY, "density"},
  };
  for (const auto& c : cases) {
    try {
      makeMaterial(4, c.pairs, c.density, "phantom.i", 33);
      // Reached only if nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << c.problem;
    } catch (const workdir::FileError& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(what.rfind("phantom.i:33: material m4: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
}

} // namespace
