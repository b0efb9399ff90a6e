/*
 * Checks the merging of several runs of one deck into one result. Most tests print small outputs
 * from a template, parse them with the real reader and merge what was read, so the reader takes
 * part in each result. The tests compare the merged numbers with values worked out by hand, check
 * that runs which do not match are refused, and write a merged result in both layouts to read it
 * back.
 */
#include "mcnp/merge.h"

#include "mcnp/mctal.h"
#include "mcnp/output_writer.h"
#include "mcnp/results_file.h"
#include "results_text.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace mcnp {
namespace {

// A finished run of a two-cell flux tally, written as MCNP prints it.
std::string runOutput(const std::string& title, long long histories, double mean1, double error1,
                      double mean2, double error2, const std::string& secondCell = "3") {
  // The text has to stay below 2048 characters, since snprintf cuts a longer one and the end of
  // the run would be lost. The history count is printed twice, at the tally and in the closing
  // summary, and a run of exactly 2000 histories fails the sixth check, so one run can be made to
  // differ from the others in its checks.
  char text[2048];
  std::snprintf(text, sizeof text,
                "1mcnp     version 6     ld=05/08/13\n\n"
                "    1-       %s\n\n"
                "1tally        4        nps = %11lld\n"
                "           tally type 4    track length estimate of particle flux.      units   "
                "1/cm**2\n"
                "           particle(s): photons\n\n"
                " cell  2\n"
                "                 %.5E %.4f\n"
                " cell  %s\n"
                "                 %.5E %.4f\n"
                " ========================================\n\n"
                "           results of 10 statistical checks for the estimated answer for the "
                "tally fluctuation chart (tfc) bin of tally        4\n\n"
                " passed?        yes          yes      yes          yes             yes      %s"
                "         yes               yes        yes         yes\n\n"
                "1problem summary\n\n"
                "      run terminated when %11lld  particle histories were done.\n\n"
                " computer time =    0.02 minutes\n",
                title.c_str(), histories, mean1, error1, secondCell.c_str(), mean2, error2,
                histories == 2000 ? " no" : "yes", histories);
  return text;
}

// The first cell has different means in the three runs and the second equal ones, so the two bins
// test the error with and without a spread between the runs.
TEST(Merge, ThreeRunsGiveTheHistoryWeightedMeanAndTheErrorOfOneRunOfAllHistories) {
  const std::vector<McnpOutput> runs = {
      parseMcnpOutput(runOutput("deck 7", 1000, 1.0e-5, 0.10, 2e-6, 0.20), "0007.1.o"),
      parseMcnpOutput(runOutput("deck 7", 2000, 1.3e-5, 0.08, 2e-6, 0.10), "0007.2.o"),
      parseMcnpOutput(runOutput("deck 7", 3000, 1.1e-5, 0.05, 2e-6, 0.10), "0007.3.o"),
  };
  const McnpOutput merged = mergeRuns(runs);
  EXPECT_TRUE(merged.finished());
  EXPECT_EQ(merged.historiesDone, 6000);
  const Tally& tally = *merged.tally(4);
  EXPECT_EQ(tally.histories, 6000);
  ASSERT_EQ(tally.bins.size(), 2u);
  // By hand: mean (1000 * 1.0e-5 + 2000 * 1.3e-5 + 3000 * 1.1e-5) / 6000 =
  // 1.15e-5; S1 = 0.069, S2 = 0.01^2 (0.01 + 1/1000) + 0.026^2 (0.0064 +
  // 1/2000) + 0.033^2 (0.0025 + 1/3000) = 8.8499e-6, error
  // sqrt(S2 / S1^2 - 1/6000) = 0.0411359.
  EXPECT_NEAR(tally.bins[0].mean, 1.15e-5, 1e-17);
  // The spread of the means is a small part of this error: the runs' own errors alone would give
  // about 0.041117, which is 2e-5 lower and well outside the tolerance of 1e-6.
  EXPECT_NEAR(tally.bins[0].relativeError, 0.0411359, 1e-6);
  // Equal means: the error is that of the weighted variances,
  // sqrt((1/6)^2 0.2^2 + (1/3)^2 0.1^2 + (1/2)^2 0.1^2) = 0.0687184.
  EXPECT_NEAR(tally.bins[1].mean, 2e-6, 1e-18);
  EXPECT_NEAR(tally.bins[1].relativeError, 0.0687184, 1e-6);
  // A check passes when it passed in every run.
  ASSERT_TRUE(tally.checks);
  // Index 5 is the sixth check, missed by the 2000-history run alone; index 4 passed in all three.
  EXPECT_EQ((*tally.checks)[5], mcnp::Check::missed);
  EXPECT_EQ((*tally.checks)[4], mcnp::Check::passed);
}

// Runs that cannot be merged must throw a single message that names the run at fault, and no
// partial result comes back.
TEST(Merge, RunsOfAnotherDeckOrLayoutAreRefusedWithOneLine) {
  const McnpOutput first = parseMcnpOutput(runOutput("deck 7", 1000, 1e-5, 0.1, 2e-6, 0.2), "a.o");
  std::string unfinished = runOutput("deck 7", 1000, 1e-5, 0.1, 2e-6, 0.2);
  // Cutting before the computer time keeps the tally and the history count readable, so only the
  // missing end of the output marks the run as unfinished.
  unfinished = unfinished.substr(0, unfinished.find(" computer time"));
  struct Case {
    const char* name;
    McnpOutput other;
    std::string message;
  };
  // Each case differs from `first` in one respect: its title, the number of its second cell, or
  // its missing end.
  const Case cases[] = {
      {"title", parseMcnpOutput(runOutput("deck 8", 1000, 1e-5, 0.1, 2e-6, 0.2), "b.o"),
       "b.o: its title 'deck 8' is not 'deck 7' of a.o: not a run of the same deck, nothing "
       "merged"},
      {"bins", parseMcnpOutput(runOutput("deck 7", 1000, 1e-5, 0.1, 2e-6, 0.2, "4"), "b.o"),
       "b.o: tally 4 bin 2 is 4, in a.o 3: not a run of the same deck, nothing merged"},
      {"unfinished", parseMcnpOutput(unfinished, "b.o"),
       "b.o: the output ends before \"computer time =\": the run did not finish, nothing "
       "merged"},
  };
  for (const Case& c : cases) {
    try {
      mergeRuns({first, c.other});
      ADD_FAILURE() << c.name << ": merged";
    } catch (const MergeError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

// Merging a run with itself doubles the histories, 2 * 10000 = 20000, and keeps the means. By the
// formula worked above a relative error R becomes R / sqrt(2), so 0.0474 turns into about 0.0335,
// and the lines read back are compared with the merged result, not with the run.
TEST(Merge, WrittenBackInMcnpLayoutsItReadsAsItWasWritten) {
  const McnpOutput run = readResults(std::string(OUTPUTS_DIR) + "/run.o");
  const McnpOutput merged = mergeRuns({run, run});
  const McnpOutput asOutput = parseMcnpOutput(outputText(merged, "merge of 2 runs"), "m.o");
  EXPECT_TRUE(asOutput.finished()) << asOutput.unfinishedReason();
  EXPECT_TRUE(asOutput.warnings.empty());
  EXPECT_EQ(asOutput.title, run.title);
  EXPECT_EQ(asOutput.historiesDone, 20000);
  EXPECT_EQ(mcnp_test::resultLines(asOutput), mcnp_test::resultLines(merged));
  // Both inputs have the same checks, so the merged ones must equal those of the single run after
  // being written and read again.
  EXPECT_EQ(asOutput.tally(4)->checks, run.tally(4)->checks);
  // The same merged result goes through the other layout, so a value that just one of the two
  // writers rounds or drops shows up here.
  const McnpOutput asMctal = parseMctal(mctalText(merged, "mcnp6"), "m.mctal");
  EXPECT_TRUE(asMctal.finished()) << asMctal.unfinishedReason();
  EXPECT_EQ(mcnp_test::resultLines(asMctal), mcnp_test::resultLines(merged));
}

} // namespace
} // namespace mcnp
