// What the user reads: the progress bar, the lines of finished decks, the
// summary, and what the Slurm controller's answers are taken to mean.

#include "progress_display.h"
#include "slurm_array.h"
#include "summary.h"
#include "work_dir.h"

#include <gtest/gtest.h>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

using deckrun::DeckOutcome;
using Result = DeckOutcome::Result;

// Only finished decks, done or failed, fill the bar, and the estimate of the time left needs at
// least one finished deck and one still to finish.
TEST(Progress, BarCountsAndEstimatesTheTimeLeft) {
  // The counts are given as done, failed, running, queued, but printed with running before failed.
  // The bar has 20 places and rounds down: 20 finished of 60 is 6.67 places, shown as 6. With
  // nothing finished there is no rate to go by, so no time left is printed.
  EXPECT_EQ(deckrun::progressBar({0, 0, 15, 45}, 0.2),
            "[....................] 0 done, 15 running, 0 failed, 45 queued, 0:00 elapsed");
  // 20 of 60 finished in 40 s: 40 more take about 80 s.
  EXPECT_EQ(deckrun::progressBar({18, 2, 15, 25}, 40),
            "[######..............] 18 done, 15 running, 2 failed, 25 queued, 0:40 elapsed, "
            "about 1:20 left");
  // 4000 s are 1 h 6 min 40 s: the hours appear once there are some, and the minutes then take two
  // digits. Nothing is left to run, so the estimate is dropped.
  EXPECT_EQ(deckrun::progressBar({60, 0, 0, 0}, 4000),
            "[####################] 60 done, 0 running, 0 failed, 0 queued, 1:06:40 elapsed");
}

TEST(Progress, OneLinePerFinishedDeck) {
  // The script's extension is left out, and the seconds are rounded to one decimal: 0.52 gives
  // 0.5.
  EXPECT_EQ(deckrun::finishedLine({{5, "0005.sh"}, Result::done, "", "", {}, 0.52}),
            "0005 done (0.5 s)");
  EXPECT_EQ(deckrun::finishedLine({{12, "0012.bat"}, Result::failed, "exit status 127", "", {}, 2}),
            "0012 failed: exit status 127 (2.0 s)");
}

TEST(Summary, NamesEveryDeckNotDoneWithReasonScratchAndLastLines) {
  // One outcome of each result. The second deck carries last lines of three kinds: a short one,
  // one with a terminal control sequence, and one too long to show whole.
  const std::vector<DeckOutcome> outcomes = {
      {{1, "0001.sh"}, Result::done, "", "", {}, 1},
      {{2, "0002.sh"},
       Result::failed,
       "exit status 127",
       ".deckrun/0002",
       {"0002.sh: 1: /bin/mcnp5: not found", "\x1b[2J" + std::string(100, 'x'),
        "/work/runs/study/0002.sh: 1: /work/runs/study/mcnp/not-the-program-that-was-meant/"
        "mcnp6: not found"},
       0},
      {{3, "0003.sh"}, Result::notStarted, "no run script 0003.sh", "", {}, 0},
      {{4, "0004.sh"}, Result::interrupted, "stopped", ".deckrun/0004", {}, 0},
  };
  // The 2 is the number of decks never reached; with the four outcomes it makes the 6 of the
  // heading. Long lines are cut before they are escaped: the escape character counts as one, so
  // the first 40 characters are 4 of the control sequence and 36 x.
  EXPECT_EQ(deckrun::summaryText(outcomes, 2),
            "deckrun: 6 decks: 1 done, 1 failed, 1 not started, 1 stopped, 2 left to run\n"
            "0002 failed: exit status 127 (scratch directory .deckrun/0002 kept)\n"
            "    0002.sh: 1: /bin/mcnp5: not found\n"
            // what the deck printed, escaped, a long line by its first
            // and last 40 characters
            "    \\x1b[2J" +
                std::string(36, 'x') + "..." + std::string(40, 'x') +
                "\n"
                "    /work/runs/study/0002.sh: 1: /work/runs/...-program-that-was-meant/mcnp6: "
                "not found\n"
                "0003 not started: no run script 0003.sh\n"
                "0004 stopped, not done (scratch directory .deckrun/0004 kept)\n");
  // A single deck not done is enough for status 1; the done deck alone gives 0.
  EXPECT_EQ(deckrun::exitStatusOf(outcomes), 1);
  EXPECT_EQ(deckrun::exitStatusOf({outcomes[0]}), 0);
}

TEST(SlurmAnswers, TaskIndicesOfArrayRecords) {
  EXPECT_EQ(deckrun::taskIndicesOf("3"), std::vector<int>{3});
  // The %2 is Slurm's limit on tasks running at once, not part of the indices, so it is dropped.
  EXPECT_EQ(deckrun::taskIndicesOf("4-7%2"), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(deckrun::taskIndicesOf("1,3-4"), (std::vector<int>{1, 3, 4}));
}

TEST(SlurmAnswers, FieldsOfAControllerRecord) {
  auto fields = deckrun::fieldsOf("JobId=8 ArrayJobId=7 ArrayTaskId=1 JobState=FAILED "
                                  "Reason=NonZeroExitCode ExitCode=1:0 RunTime=00:01:02");
  EXPECT_EQ(fields["ArrayTaskId"], "1");
  EXPECT_EQ(fields["JobState"], "FAILED");
  EXPECT_EQ(fields["ExitCode"], "1:0");
}

TEST(SlurmAnswers, EndedTasksAreJudgedByStateExitCodeAndOutput) {
  // Slurm writes an exit code as status:signal, so 1:0 reads as exit status 1 and 0:15 as signal
  // 15, while 0:0 adds nothing to the state's name. COMPLETED alone is not enough: the deck's
  // output must be complete too.
  const struct {
    const char* state;
    const char* exitCode;
    bool outputComplete;
    Result result;
    const char* reason;
  } cases[] = {
      {"COMPLETED", "0:0", true, Result::done, ""},
      {"COMPLETED", "0:0", false, Result::failed, "no complete output 0001.o"},
      {"FAILED", "1:0", false, Result::failed, "FAILED, exit status 1"},
      {"TIMEOUT", "0:15", false, Result::failed, "TIMEOUT, killed by signal 15"},
      {"NODE_FAIL", "0:0", false, Result::failed, "NODE_FAIL"},
      {"CANCELLED", "0:15", false, Result::failed, "CANCELLED, killed by signal 15"},
      {nullptr, "", true, Result::done, ""}, // forgotten by the controller
      {nullptr, "", false, Result::failed, "no complete output 0001.o"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeFile("0001.o", c.outputComplete ? " run terminated when 1 particle histories were done.\n"
                                           " computer time = 0.1\n"
                                         : "head\n");
    writeFile(".deckrun-task.out", "slurmstepd: error: task said why\n");
    const deckrun::TaskState task{c.state ? c.state : "", c.exitCode, 3};
    // A null task stands for one the controller has no record of; the output file alone then
    // decides.
    const DeckOutcome outcome =
        deckrun::outcomeOfTask({1, "0001.sh"}, c.state ? &task : nullptr, ".deckrun-task.out");
    EXPECT_EQ(outcome.result, c.result) << (c.state ? c.state : "forgotten");
    EXPECT_EQ(outcome.reason, c.reason);
    if (c.result == Result::failed) {
      // Calling back() on an empty vector is undefined, so this has to end the test instead of
      // merely noting the failure.
      ASSERT_FALSE(outcome.lastLines.empty());
      EXPECT_EQ(outcome.lastLines.back(), "slurmstepd: error: task said why");
    }
  }
}

TEST(SlurmAnswers, FinalStates) {
  for (const char* state : {"COMPLETED", "FAILED", "TIMEOUT", "NODE_FAIL", "CANCELLED",
                            "OUT_OF_MEMORY", "PREEMPTED", "BOOT_FAIL", "DEADLINE"})
    EXPECT_TRUE(deckrun::isFinalState(state)) << state;
  // COMPLETING is still being cleaned up and SUSPENDED can be resumed, so neither may be judged
  // yet.
  for (const char* state : {"PENDING", "RUNNING", "COMPLETING", "CONFIGURING", "SUSPENDED"})
    EXPECT_FALSE(deckrun::isFinalState(state)) << state;
}

} // namespace
