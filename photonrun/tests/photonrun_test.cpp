// photonrun as a program: a deck run as MCNP is run gives an output the
// project's MCNP reader reads back (tallies, checks, the photon transport
// named as producer) and a MCTAL file when PRDMP asks; bad decks and bad
// command lines are refused with one line and status 2, leaving no output.

#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "program_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

namespace {

using testing_support::exists;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kProgram = PHOTONRUN_PATH;

std::string deck(const std::string& data) {
  return "shell test\n"
         "1 0 -1 imp:p=1\n2 1 -2.7 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n4 0 3 imp:p=0\n\n"
         "1 so 5\n2 so 10\n3 so 50\n\n"
         "mode p\nm1 13000 1\n" +
         data;
}

const std::string kTallies = "sdef par=2 pos 0 0 0 erg 1.332\n"
                             "f4:p 2\nf6:p 2\nf5:p 0 0 20 0\nf2:p 2\nf8:p 2\ne8 0 1e-5 1.4\n"
                             "nps 3000\n";

TEST(Photonrun, RunsADeckIntoAnOutputTheReaderTakes) {
  testing_support::WorkDir dir;
  writeFile("shell.i", deck(kTallies + "prdmp j j 1\n"));
  const auto run = runCommand(kProgram + " i=shell.i o=shell.o --threads 3");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const mcnp::McnpOutput output = mcnp::readMcnpOutput("shell.o");
  EXPECT_TRUE(output.finished()) << output.unfinishedReason();
  EXPECT_EQ(output.producer.kind, mcnp::Producer::Kind::photonTransport);
  EXPECT_EQ(output.historiesDone, 3000);
  ASSERT_EQ(output.tallies.size(), 5u);
  for (const mcnp::Tally& tally : output.tallies) {
    SCOPED_TRACE(tally.number);
    ASSERT_FALSE(tally.bins.empty());
    EXPECT_GT(tally.bins.front().mean, 0);
    EXPECT_FALSE(tally.chart.empty());
    EXPECT_TRUE(tally.checks.has_value());
  }
  // F5: total and uncollided; F8: the zero, 1e-5 and 1.4 MeV bins and the total.
  EXPECT_EQ(output.tally(5)->bins.size(), 2u);
  EXPECT_EQ(output.tally(8)->bins.size(), 4u);
  // The table of cell activity is printed.
  EXPECT_NE(readFile("shell.o").find("print table 126"), std::string::npos);
  ASSERT_TRUE(exists("mctal"));
  const mcnp::McnpOutput mctal = mcnp::readMctal("mctal");
  ASSERT_EQ(mctal.tallies.size(), 5u);
  EXPECT_EQ(mctal.producer.kind, mcnp::Producer::Kind::photonTransport);
  EXPECT_NEAR(mctal.tally(4)->bins[0].mean, output.tally(4)->bins[0].mean,
              1e-4 * output.tally(4)->bins[0].mean);
}

// The same deck gives the same results and checks on one thread and on
// eight (only the lines that hold times differ).
TEST(Photonrun, ThreadCountDoesNotChangeTheResults) {
  testing_support::WorkDir dir;
  writeFile("shell.i", deck(kTallies));
  ASSERT_EQ(runCommand(kProgram + " i=shell.i o=one.o --threads 1").status, 0);
  ASSERT_EQ(runCommand(kProgram + " i=shell.i o=eight.o --threads 8").status, 0);
  const mcnp::McnpOutput one = mcnp::readMcnpOutput("one.o"),
                         eight = mcnp::readMcnpOutput("eight.o");
  ASSERT_EQ(one.tallies.size(), eight.tallies.size());
  for (std::size_t t = 0; t < one.tallies.size(); ++t) {
    // The checks too: they follow the statistics, not the clock.
    EXPECT_TRUE(one.tallies[t].checks == eight.tallies[t].checks) << one.tallies[t].number;
    for (std::size_t b = 0; b < one.tallies[t].bins.size(); ++b) {
      EXPECT_EQ(one.tallies[t].bins[b].mean, eight.tallies[t].bins[b].mean);
      EXPECT_EQ(one.tallies[t].bins[b].relativeError, eight.tallies[t].bins[b].relativeError);
    }
  }
  // Another seed, another answer.
  writeFile("seeded.i", deck(kTallies + "rand seed=12345\n"));
  ASSERT_EQ(runCommand(kProgram + " i=seeded.i o=seeded.o").status, 0);
  EXPECT_NE(mcnp::readMcnpOutput("seeded.o").tally(4)->bins[0].mean, one.tally(4)->bins[0].mean);
}

// The generator's decks as it writes them (the golden decks, with fewer
// histories): photon decks run, with a source line, a spectrum and a source
// radius; decks of other particles are refused at their mode card.
TEST(Photonrun, RunsTheGeneratorsPhotonDecksAndRefusesTheOthers) {
  struct Case {
    const char* deck;
    int status;
  } cases[] = {{"default.i", 0}, {"spectrum_m2.i", 0}, {"spectrum_r25.i", 0}, {"sden_half.i", 0},
               {"imp_npe.i", 0}, {"mode_np.i", 2},     {"neutron_at.i", 2},   {"electron_at.i", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    testing_support::WorkDir dir;
    std::string text = readFile(std::string(GOLDEN_DIR) + "/" + c.deck);
    const std::size_t nps = text.rfind("\nnps ");
    ASSERT_NE(nps, std::string::npos);
    text = text.substr(0, nps) + "\nnps 2000\n";
    writeFile("0001.i", text);
    const auto run = runCommand(kProgram + " i=0001.i o=0001.o --threads 2");
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      const mcnp::McnpOutput output = mcnp::readMcnpOutput("0001.o");
      EXPECT_TRUE(output.finished());
      EXPECT_EQ(output.tallies.size(), 28u);
      EXPECT_GT(output.tally(26)->bins.front().mean, 0); // the skin's dose
    } else {
      EXPECT_NE(run.err.find("0001.i:280: mode"), std::string::npos) << run.err;
      EXPECT_FALSE(exists("0001.o"));
    }
  }
}

TEST(Photonrun, RefusesWithOneLineAndNoOutput) {
  struct Case {
    const char* what;
    std::string deckText;
    std::string arguments;
    const char* words;
  } cases[] = {
      {"neutron source", deck("sdef par=1 pos 0 0 0 erg 1\nnps 10\n"), "i=bad.i o=bad.o",
       "photons only"},
      {"multiplier card", deck("sdef par=2 pos 0 0 0 erg 1\nf4:p 2\nfm4 1 1 -5\nnps 10\n"),
       "i=bad.i o=bad.o", "fm4"},
      {"unclosed parenthesis", deck("sdef par=2 pos 0 0 0 erg 1\nf4:p (2 3\nnps 10\n"),
       "i=bad.i o=bad.o", "never closed"},
      {"no such deck", "", "i=missing.i o=bad.o", "missing.i"},
      {"no output named", deck(kTallies), "i=bad.i", "o=OUTPUT"},
      {"bad thread count", deck(kTallies), "i=bad.i o=bad.o --threads many", "--threads"},
      {"unknown word", deck(kTallies), "i=bad.i o=bad.o x=1", "x=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::WorkDir dir;
    if (!c.deckText.empty())
      writeFile("bad.i", c.deckText);
    const auto run = runCommand(kProgram + " " + c.arguments);
    EXPECT_EQ(run.status, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(linesOf(run.err).front().find(c.words), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(run.err).front().rfind("photonrun: ", 0), 0u) << run.err;
    EXPECT_FALSE(exists("bad.o"));
    EXPECT_FALSE(exists("mctal"));
  }
}

// A geometry with a gap: every photon is lost there; the run stops after
// its first blocks (not after all of its hundred million histories), fails
// naming where, and writes no output.
// Every history of the gap deck loses its photon; the limit of 100 million
// histories is 500 lost, so the run stops after its first block of 1000
// histories, on any number of threads.
TEST(Photonrun, TooManyLostParticlesStopTheRun) {
  testing_support::WorkDir dir;
  writeFile("gap.i", "gap\n1 0 -1 imp:p=1\n2 0 2 imp:p=0\n\n1 so 5\n2 so 10\n\n"
                     "mode p\nsdef par=2 pos 0 0 0 erg 1\nf4:p 1\nnps 100000000\n");
  for (const char* threads : {"1", "2", "5"}) {
    SCOPED_TRACE(threads);
    const auto run = runCommand(kProgram + " i=gap.i o=gap.o --threads " + threads);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("gap.i: history 1 lost leaving cell 1 at x,y,z = "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("1000 particles lost in the first 1000 histories (at most 500 allowed"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(exists("gap.o"));
  }
}

} // namespace
