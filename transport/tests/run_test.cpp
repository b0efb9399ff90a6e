// The history loop: the same results on any thread count and from a run
// split by rand hist= into parts, the energy of every history accounted
// for, and lost particles counted.

#include "test_decks.h"

#include "mcnp/merge.h"
#include "transport/run.h"
#include "transport/run_output.h"

#include <gtest/gtest.h>

namespace transport {
namespace {

using testing::deckText;
using testing::problemOf;

// A 1.332 MeV point source in an aluminium shell (5 to 10 cm) with every
// tally kind, energy bins and totals.
std::string shellDeck(long long histories) {
  return deckText("1 0 -1 imp:p=1\n2 1 -2.7 1 -2 imp:p=1\n3 0 2 -3 imp:p=1\n4 0 3 imp:p=0\n",
                  "1 so 5\n2 so 10\n3 so 50\n",
                  "mode p\nm1 13027 1\nsdef par=2 pos 0 0 0 erg 1.332\n"
                  "f1:p 2\nf2:p 2\nf4:p 2\nf14:p 2 3 t\nf5:p 0 0 20 0.5\nf6:p 2\nf8:p 2\n"
                  "e8 0 1e-5 0.1 0.5 1 1.4\ne0 0.1 0.5 1 1.5\nnps " +
                      std::to_string(histories) + "\n");
}

TEST(HistoryLoop, AnyThreadCountGivesTheSameSums) {
  const Problem problem = problemOf(shellDeck(6000));
  const RunResult one = runHistories(problem, 1, 6000, 1);
  const RunResult eight = runHistories(problem, 1, 6000, 8);
  ASSERT_EQ(one.bins.size(), eight.bins.size());
  for (std::size_t b = 0; b < one.bins.size(); ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(one.bins[b].s1, eight.bins[b].s1);
    EXPECT_EQ(one.bins[b].s2, eight.bins[b].s2);
    EXPECT_EQ(one.bins[b].s4, eight.bins[b].s4);
  }
  for (std::size_t c = 0; c < one.cells.size(); ++c) {
    EXPECT_EQ(one.cells[c].collisions, eight.cells[c].collisions);
    EXPECT_EQ(one.cells[c].flux, eight.cells[c].flux);
  }
  // Something was scored: the shell collides and deposits.
  EXPECT_GT(one.cells[1].collisions, 0);
  EXPECT_GT(one.energy.deposited, 0);
}

// Four parts of 1500 histories each, from hist=1, 1501, 3001 and 4501, merged
// as deckrun merges split runs, give the whole run's means (the same
// histories, to rounding) and errors.
TEST(HistoryLoop, SplitRunMergesToTheWholeRun) {
  const Problem problem = problemOf(shellDeck(6000));
  const mcnp::McnpOutput whole = runResults(problem, runHistories(problem, 1, 6000, 3));
  std::vector<mcnp::McnpOutput> parts;
  for (int k = 0; k < 4; ++k)
    parts.push_back(runResults(problem, runHistories(problem, 1 + 1500 * k, 1500, 2)));
  const mcnp::McnpOutput merged = mcnp::mergeRuns(parts);
  ASSERT_EQ(merged.tallies.size(), whole.tallies.size());
  for (std::size_t t = 0; t < whole.tallies.size(); ++t) {
    ASSERT_EQ(merged.tallies[t].bins.size(), whole.tallies[t].bins.size());
    for (std::size_t b = 0; b < whole.tallies[t].bins.size(); ++b) {
      const mcnp::TallyBin& w = whole.tallies[t].bins[b];
      const mcnp::TallyBin& m = merged.tallies[t].bins[b];
      SCOPED_TRACE("tally " + std::to_string(whole.tallies[t].number) + " bin " +
                   std::to_string(b));
      EXPECT_NEAR(m.mean, w.mean, 1e-10 * std::abs(w.mean));
      // Each part's error holds its sample variance's N/(N - 1), which the
      // merge's large-N sums leave in: 1/(2 x 1500) of the error at most.
      EXPECT_NEAR(m.relativeError, w.relativeError, 4e-4 * w.relativeError + 1e-7);
    }
  }
}

// Every history: deposited + escaped + below the cutoff = its source energy
// (pair production and fluorescence included at 1.332 MeV in aluminium,
// and at 0.2 MeV in lead, whose K fluorescence escapes).
TEST(HistoryLoop, EveryHistoryKeepsItsEnergy) {
  struct Case {
    const char* material;
    const char* density;
    double energy;
    const char* outer; // the shell's outer radius: thin enough for photons to escape
  } cases[] = {{"13027 1", "-2.7", 1.332, "6"},
               {"82000 1", "-11.35", 0.2, "1.2"},
               {"1001 2 8016 1", "-1", 10, "6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    const std::string text =
        deckText(std::string("1 0 -1 imp:p=1\n2 1 ") + c.density + " 1 -2 imp:p=1\n3 0 2 imp:p=0\n",
                 std::string("1 so 1\n2 so ") + c.outer + "\n",
                 std::string("mode p\nm1 ") + c.material + "\nsdef par=2 pos 0 0 0 erg " +
                     std::to_string(c.energy) + "\nf8:p 2\nnps 3000\n");
    const Problem problem = problemOf(text);
    const RunResult run = runHistories(problem, 1, 3000, 2);
    EXPECT_LT(run.energy.largestImbalance, 1e-9);
    EXPECT_NEAR(run.energy.source, 3000 * c.energy, 1e-9 * run.energy.source);
    EXPECT_GT(run.energy.deposited, 0);
    EXPECT_GT(run.energy.escaped, 0);
    EXPECT_EQ(run.lostCount, 0);
  }
}

// A gap in the geometry: photons reaching it are lost, counted and named.
TEST(HistoryLoop, PhotonsInAGapAreLostAndNamed) {
  const std::string text = deckText("1 0 -1 imp:p=1\n2 0 2 imp:p=0\n", "1 so 5\n2 so 10\n",
                                    "mode p\nsdef par=2 pos 0 0 0 erg 1\nf4:p 1\nnps 50\n");
  const Problem problem = problemOf(text);
  const RunResult run = runHistories(problem, 1, 50, 1);
  EXPECT_EQ(run.lostCount, 50);
  ASSERT_EQ(run.lost.size(), 10u);
  EXPECT_NEAR(geometry::norm(run.lost[0].position), 5, 1e-6);
  EXPECT_EQ(run.lost[0].cell, 1);
  EXPECT_EQ(run.lost[0].history, 1);
}

} // namespace
} // namespace transport
