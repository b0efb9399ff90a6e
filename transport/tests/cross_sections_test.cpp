// Mass attenuation and energy transfer of the material tables against
// xraylib called here and against published NIST values.

#include "transport/cross_sections.h"
#include "transport/material.h"

#include <gtest/gtest.h>
#include <xraylib.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using transport::Constituent;
using transport::CrossSectionTable;
using transport::Material;

struct Sample {
  const char* name;
  std::vector<Constituent> massFractions; // negative fractions: by mass
  double density;                         // g/cm3
};

// Water; ICRU four-component soft tissue; ICRU cortical bone; lead.
const Sample water{"water", {{"1001", -0.111894}, {"8016", -0.888106}}, 1.0};
const Sample tissue{"soft tissue",
                    {{"1001", -0.101172}, {"6000", -0.111}, {"7014", -0.026}, {"8016", -0.761828}},
                    1.0};
const Sample bone{"cortical bone",
                  {{"1001", -0.063984},
                   {"6000", -0.278},
                   {"7014", -0.027},
                   {"8016", -0.410016},
                   {"12000", -0.002},
                   {"15031", -0.07},
                   {"16000", -0.002},
                   {"20000", -0.147}},
                  1.85};
const Sample iron{"iron", {{"26000", -1}}, 7.874};
const Sample lead{"lead", {{"82000.04p", -1}}, 11.35};

const CrossSectionTable& tableOf(const Sample& sample) {
  // Tables are built once for the whole test program, as a run builds them.
  static std::deque<std::pair<const Sample*, CrossSectionTable>> built;
  for (const auto& [s, table] : built)
    if (s == &sample)
      return table;
  Material m = transport::makeMaterial(1, sample.massFractions, -sample.density, "test", 1);
  built.emplace_back(&sample, CrossSectionTable(m));
  return built.back().second;
}

double xraylibMassAttenuation(const Sample& sample, double energy) {
  double sum = 0;
  for (const Constituent& c : sample.massFractions)
    sum += -c.fraction * CS_Total(std::stoi(c.zaid) / 1000, energy * 1e3, nullptr);
  return sum;
}

TEST(CrossSectionTable, MassAttenuationAsXraylibBelow800keV) {
  // Within 0.5 %: the atomic weights (IUPAC here, rounded in xraylib: 0.2 %
  // for hydrogen) and the log-log interpolation between grid points.
  for (const Sample* s : {&water, &tissue, &bone, &lead})
    for (double energy :
         {0.0015, 0.004, 0.01, 0.0301, 0.0615, 0.0879, 0.0881, 0.1, 0.3, 0.662, 0.79}) {
      const double expected = xraylibMassAttenuation(*s, energy);
      const double got = tableOf(*s).total(energy) / s->density;
      EXPECT_NEAR(got, expected, 0.005 * expected) << s->name << " at " << energy << " MeV";
    }
}

TEST(CrossSectionTable, MassAttenuationAsTheNistTables) {
  // J. H. Hubbell and S. M. Seltzer, NIST X-ray mass attenuation
  // coefficients (NISTIR 5632), total with coherent scattering, cm2/g.
  // Tolerances: 2 % where xraylib's data hold (XCOM and xraylib's sources
  // differ by about 1 %), 1.5 % for water above 1 MeV (Klein-Nishina and
  // pair production on light elements, independent of these values), as
  // for iron (a check of the pair formula at medium Z that no fit saw), 3 %
  // for lead above 1 MeV (the energy dependence of the pair formula's
  // Coulomb correction was fitted to these lead values, so they guard the
  // formula as implemented).
  const struct {
    const Sample* sample;
    double energy, nist, tolerance;
  } cases[] = {
      {&water, 0.01, 5.329, 0.02},   {&water, 0.03, 0.3756, 0.02},   {&water, 0.1, 0.1707, 0.02},
      {&water, 1.0, 0.07072, 0.015}, {&water, 1.25, 0.06323, 0.015}, {&water, 2.0, 0.04942, 0.015},
      {&water, 5.0, 0.03031, 0.015}, {&water, 10.0, 0.02219, 0.015}, {&water, 20.0, 0.01813, 0.015},
      {&iron, 1.0, 0.05995, 0.015},  {&iron, 2.0, 0.04265, 0.015},   {&iron, 5.0, 0.03148, 0.015},
      {&iron, 10.0, 0.02994, 0.015}, {&iron, 20.0, 0.03224, 0.015},  {&lead, 0.1, 5.549, 0.02},
      {&lead, 0.5, 0.1614, 0.02},    {&lead, 1.0, 0.07102, 0.03},    {&lead, 1.25, 0.05876, 0.03},
      {&lead, 1.5, 0.05222, 0.03},   {&lead, 4.0, 0.04197, 0.03},    {&lead, 2.0, 0.04606, 0.03},
      {&lead, 3.0, 0.04234, 0.03},   {&lead, 5.0, 0.04272, 0.03},    {&lead, 10.0, 0.04972, 0.03},
      {&lead, 20.0, 0.06206, 0.03},
  };
  for (const auto& c : cases) {
    const double got = tableOf(*c.sample).total(c.energy) / c.sample->density;
    EXPECT_NEAR(got, c.nist, c.tolerance * c.nist) << c.sample->name << " at " << c.energy;
  }
}

TEST(CrossSectionTable, EnergyTransferOfWaterAsTheNistTables) {
  // Heating / (E rho) is the mass energy-transfer coefficient; NIST's
  // energy-absorption coefficients for water differ from it by the
  // bremsstrahlung fraction, 0.1 % at 1 MeV. Tolerance 2.5 %.
  const struct {
    double energy, nist;
  } cases[] = {{0.01, 4.944}, {0.03, 0.1557}, {0.1, 0.02546}, {0.3, 0.03192}, {1.0, 0.03103}};
  for (const auto& c : cases) {
    const double got = tableOf(water).heating(c.energy) / (c.energy * water.density);
    EXPECT_NEAR(got, c.nist, 0.025 * c.nist) << "water at " << c.energy;
  }
}

TEST(CrossSectionTable, LookupsAgreeWithTheSourcesAndEachOther) {
  for (const Sample* s : {&water, &bone, &lead}) {
    const CrossSectionTable& table = tableOf(*s);
    for (double energy : {0.001, 0.00213, 0.05, 0.9, 1.5, 7.3, 20.0}) {
      const CrossSectionTable::Point p = table.locate(energy);
      const double sum = table.partials(p).total();
      EXPECT_NEAR(table.total(p), sum, 1e-4 * sum) << s->name << " at " << energy;
      EXPECT_GE(table.heating(p), 0) << s->name;
      EXPECT_LE(table.heating(p), energy * sum * (1 + 1e-4)) << s->name;
    }
    // Across 800 keV, where the sources change, no step beyond 0.1 % (the
    // binding of lead's electrons alone is 1 % of its incoherent scattering).
    const double below = table.total(0.7999), above = table.total(0.8001);
    EXPECT_NEAR(above, below, 0.001 * below) << s->name;
    // Outside the range (and not-a-number) the ends are taken.
    EXPECT_EQ(table.total(0.0005), table.total(0.001)) << s->name;
    EXPECT_EQ(table.total(std::nan("")), table.total(0.001)) << s->name;
    EXPECT_EQ(table.total(50.0), table.total(20.0)) << s->name;
    // Pair production starts at 2 m c^2.
    EXPECT_EQ(table.partials(table.locate(1.02)).pair, 0) << s->name;
    EXPECT_GT(table.partials(table.locate(1.1)).pair, 0) << s->name;
  }
}

TEST(KleinNishina, AsXraylibsFormula) {
  for (double energy : {0.001, 0.01, 0.1, 0.511, 1.0, 10.0, 20.0})
    EXPECT_NEAR(transport::kleinNishina(energy), CS_KN(energy * 1e3, nullptr),
                1e-5 * CS_KN(energy * 1e3, nullptr))
        << energy << " MeV";
}

} // namespace
