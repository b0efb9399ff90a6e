// The MCNP stand-in run on decks as deckrun runs MCNP: a complete output of
// MCNP's layout with every tally of the deck, a MCTAL file when PRDMP asks
// for one, and a title that says it is not MCNP.

#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::exists;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kStandIn = MCNP_STANDIN_PATH;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// The default deck with energy and time bins, a point detector 30 cm from
// the source, and a MCTAL file asked for.
std::string binnedDeck() {
  std::string deck = readFile(std::string(GOLDEN_DIR) + "/default.i");
  return replaced(deck, "nps   1000000",
                  "f5:p -70 0 -80 0.5\ne0 0.1 0.5 1 2\nt0 0.1 1 100\nprdmp j j 1\nnps   1000000");
}

TEST(StandIn, WritesEveryTallyOfTheDeckInMcnpsLayoutAndTheMctalFileOfTheSameRun) {
  testing_support::WorkDir dir;
  writeFile("0001.i", binnedDeck());
  const auto run = runCommand(kStandIn + " i=0001.i o=0001.o");
  ASSERT_EQ(run.status, 0) << run.err;
  const mcnp::McnpOutput output = mcnp::readMcnpOutput("0001.o");
  EXPECT_TRUE(output.finished()) << output.unfinishedReason();
  EXPECT_TRUE(output.warnings.empty());
  EXPECT_EQ(output.producer.kind, mcnp::Producer::Kind::standIn);
  EXPECT_NE(output.title.find("not MCNP"), std::string::npos) << output.title;
  EXPECT_EQ(output.historiesDone, 1000000);
  ASSERT_EQ(output.tallies.size(), 29u);
  // Four energy bins and their total by three time bins and theirs.
  const mcnp::Tally& lung = *output.tally(4);
  ASSERT_EQ(lung.bins.size(), 20u);
  EXPECT_EQ(lung.bins.back().energy, "total");
  EXPECT_EQ(lung.bins.back().time, "total");
  EXPECT_GT(lung.bins.back().mean, 0);
  // The 0.661 MeV photons fall in the 1 MeV bin and arrive within 1 shake.
  EXPECT_EQ(lung.bins[2 * 4 + 1].energy, "1.0000E+00");
  EXPECT_EQ(lung.bins[2 * 4 + 1].time, "1.0000E+00");
  EXPECT_EQ(lung.bins[2 * 4 + 1].mean, lung.bins.back().mean);
  EXPECT_EQ(lung.bins[0].mean, 0);
  // The detector: 1/(4 pi 30^2) uncollided, all of it.
  const mcnp::Tally& detector = *output.tally(5);
  EXPECT_EQ(detector.placeKind, "detector");
  ASSERT_EQ(detector.bins.size(), 40u);
  EXPECT_NEAR(detector.bins[19].mean, 1 / (4 * 3.14159265358979 * 900), 1e-10);
  EXPECT_TRUE(detector.bins[20].uncollided);
  EXPECT_EQ(detector.bins[39].mean, detector.bins[19].mean);
  // The model computes no statistical checks: none of them may read as passed.
  for (const mcnp::Tally& tally : output.tallies) {
    EXPECT_EQ(mcnp::checksOverall(tally), mcnp::ChecksVerdict::notComputed) << tally.number;
    EXPECT_EQ(mcnp::checksVerdict(tally), "not computed") << tally.number;
  }

  ASSERT_TRUE(exists("mctal"));
  const mcnp::McnpOutput mctal = mcnp::readMctal("mctal");
  EXPECT_EQ(mctal.producer.kind, mcnp::Producer::Kind::standIn);
  const mcnp::McnpOutput combined = mcnp::withMctalValues(output, mctal);
  for (std::size_t t = 0; t < output.tallies.size(); ++t)
    for (std::size_t b = 0; b < output.tallies[t].bins.size(); ++b) {
      EXPECT_EQ(combined.tallies[t].bins[b].mean, output.tallies[t].bins[b].mean);
      EXPECT_EQ(combined.tallies[t].bins[b].relativeError, output.tallies[t].bins[b].relativeError);
    }
}

TEST(StandIn, SurfaceTalliesCountTheCrossingsOfTheSourceParticles) {
  testing_support::WorkDir dir;
  // Surface 1 is the source sphere of radius 1 around the source.
  writeFile("0004.i", replaced(readFile(std::string(GOLDEN_DIR) + "/default.i"), "nps   1000000",
                               "f1:p 1\nf2:p 1\nnps   1000000"));
  ASSERT_EQ(runCommand(kStandIn + " i=0004.i o=0004.o").status, 0);
  const mcnp::McnpOutput output = mcnp::readMcnpOutput("0004.o");
  ASSERT_NE(output.tally(1), nullptr);
  EXPECT_EQ(output.tally(1)->placeKind, "surface");
  EXPECT_DOUBLE_EQ(output.tally(1)->bins[0].mean, 1.0); // every particle leaves it once
  EXPECT_NEAR(output.tally(2)->bins[0].mean, 1 / (4 * 3.14159265358979), 1e-5);
}

TEST(StandIn, KeepsItsSwitchesAndNeedsNoMctalUnlessAsked) {
  testing_support::WorkDir dir;
  writeFile("0002.i", readFile(std::string(GOLDEN_DIR) + "/default.i"));
  const auto incomplete =
      runCommand("MCNP_STANDIN_INCOMPLETE=0002.i " + kStandIn + " i=0002.i o=0002.o");
  EXPECT_EQ(incomplete.status, 0);
  EXPECT_FALSE(mcnp::readMcnpOutput("0002.o").finished());
  EXPECT_EQ(readFile("runtpe"), "restart file of 0002.i\n");
  const auto failed = runCommand("MCNP_STANDIN_FAIL=0002.i " + kStandIn + " i=0002.i o=0002.o");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "mcnp-standin: run on 0002.i failed\n");
  const auto again = runCommand(kStandIn + " i=0002.i o=0002.o");
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(mcnp::readMcnpOutput("0002.o").finished());
  EXPECT_EQ(readFile("runtpf"), "restart file of 0002.i\n");
  EXPECT_FALSE(exists("mctal"));
  EXPECT_EQ(readFile("mcnp-runs.log"), "0002.o\n0002.o\n");
  EXPECT_EQ(runCommand(kStandIn + " i=0002.i").status, 2);
  // It answers --help and --version as every program does, touching nothing.
  for (const char* option : {" --help", " --version"}) {
    const auto answer = runCommand(kStandIn + option);
    EXPECT_EQ(answer.status, 0) << option;
    EXPECT_NE(answer.out.find("mcnp-standin"), std::string::npos) << option;
    EXPECT_EQ(answer.err, "") << option;
  }
  EXPECT_EQ(runCommand(kStandIn + " i=0009.i o=0009.o").err,
            "mcnp-standin: 0009.i: no such deck\n");
}

TEST(StandIn, ADeckItsModelCannotReadStillGetsACompleteOutput) {
  testing_support::WorkDir dir;
  writeFile("0003.i", "a cell of a surface not defined\n1 0 -2\n\n1 so 5\n\nf4:p 1\nnps 100\n");
  const auto run = runCommand(kStandIn + " i=0003.i o=0003.o");
  EXPECT_EQ(run.status, 0) << run.err;
  const mcnp::McnpOutput output = mcnp::readMcnpOutput("0003.o");
  EXPECT_TRUE(output.finished());
  ASSERT_EQ(output.tallies.size(), 1u);
  EXPECT_NE(readFile("0003.o").find("warning.  the stand-in's model could not read the deck"),
            std::string::npos);
}

} // namespace
