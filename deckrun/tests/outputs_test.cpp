// What comes back from a deck's scratch directory, what the output record
// notes of each run, and how a deck run elsewhere (a Slurm task) is judged.
// When an output is done is the working directory's rule (workdir/tests).

#include "run_plan.h"
#include "scratch_run.h"
#include "work_dir.h"

#include "workdir/records.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

using testing_support::exists;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// An output counts as complete only when it has both this line and the computer time line; the
// cases leave one or both out to get an incomplete output.
constexpr const char* kEnd = " run terminated when     1000000  particle histories were done.\n";
constexpr const char* kTime = " computer time =    0.25 minutes\n";

// An exit code sits in the second byte and a signal number in the low bits, so exit status 1 is
// 256 here, while a process killed by SIGKILL is reported as plain 9.
int exitStatus(int status) {
  return status << 8;
} // as waitpid reports it

// A scratch directory as a finished run of deck 5 leaves it.
void leaveRun(const std::string& output) {
  // Needs a fresh directory, because mkdir fails if .deckrun is already there. A failed assertion
  // returns from this helper only, so the calling test would go on.
  ASSERT_EQ(mkdir(deckrun::kRunnerDir, 0755), 0);
  // Copies the deck into the scratch directory, so 0005.i must be written before leaveRun is
  // called; later edits of it do not reach the copy.
  deckrun::prepareScratch({5, "0005.sh"});
  writeFile(".deckrun/0005/0005.o", output);
  writeFile(".deckrun/0005/runtpe", "restart\n");
  writeFile(".deckrun/0005/mctal", "tallies\n");
  // The log stands beside the scratch directory, not in it, so it has to be removed or reported
  // separately.
  writeFile(".deckrun/0005.log", "mcnp says hello\n");
}

TEST(ScratchRun, SuccessBringsEveryFileBackUnderTheDeckNumber) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  leaveRun(std::string(kEnd) + kTime);
  EXPECT_EQ(readFile(".deckrun/0005/0005.i"), "deck five\n");

  // finishRun gets the raw wait status and the seconds taken. Names that already start with the
  // deck number are kept, while others get it as a prefix: runtpe becomes 0005.runtpe.
  const deckrun::DeckOutcome outcome = deckrun::finishRun({5, "0005.sh"}, exitStatus(0), 1.5);
  EXPECT_EQ(outcome.result, deckrun::DeckOutcome::Result::done);
  EXPECT_EQ(readFile("0005.o"), std::string(kEnd) + kTime);
  EXPECT_EQ(readFile("0005.runtpe"), "restart\n");
  EXPECT_EQ(readFile("0005.mctal"), "tallies\n");
  EXPECT_EQ(readFile("0005.i"), "deck five\n");
  EXPECT_FALSE(exists(".deckrun/0005"));
  EXPECT_FALSE(exists(".deckrun/0005.log"));
  EXPECT_TRUE(outcome.keptScratch.empty());
}

// The rows fail for different reasons: a bad exit status despite a complete output, exit status 0
// with the computer time line missing, and a signal. Neither the status nor the output alone is
// enough for done.
TEST(ScratchRun, FailureBringsNothingBackAndKeepsTheScratchDirectory) {
  const struct {
    int waitStatus;
    std::string output;
    std::string reason;
    std::string lastLine; // of the output, in the report
  } cases[] = {
      {exitStatus(1), std::string(kEnd) + kTime, "exit status 1",
       " computer time =    0.25 minutes"},
      {exitStatus(0), std::string("head\n") + kEnd,
       "exit status 0 without a complete output 0005.o",
       " run terminated when     1000000  particle histories were done."},
      {SIGKILL, "head\n", "killed by signal 9", "head"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeFile("0005.i", "deck five\n");
    writeFile("0005.o", "an earlier output\n");
    leaveRun(c.output);
    const deckrun::DeckOutcome outcome = deckrun::finishRun({5, "0005.sh"}, c.waitStatus, 0.5);
    EXPECT_EQ(outcome.result, deckrun::DeckOutcome::Result::failed);
    EXPECT_EQ(outcome.reason.rfind(c.reason, 0), 0u) << outcome.reason;
    EXPECT_EQ(outcome.keptScratch, ".deckrun/0005");
    // The output from before must survive a failed run, so the new one may not be moved over it
    // before the run has been judged.
    EXPECT_EQ(readFile("0005.o"), "an earlier output\n");
    EXPECT_FALSE(exists("0005.runtpe"));
    EXPECT_TRUE(exists(".deckrun/0005/runtpe"));
    ASSERT_FALSE(outcome.lastLines.empty());
    // The report starts with what the run printed to its log and ends with the tail of its output,
    // so the order of the two sources matters.
    EXPECT_EQ(outcome.lastLines.front(), "mcnp says hello");
    EXPECT_EQ(outcome.lastLines.back(), c.lastLine);
  }
}

TEST(ScratchRun, FilesNamedLikeTheDeckOrItsScriptsStayBehind) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  writeFile("0005.sh", "the run script\n");
  leaveRun(std::string(kEnd) + kTime);
  // With the deck number put in front this file would come back as 0005.sh, over the user's own
  // script. It must stay behind without turning the run into a failure.
  writeFile(".deckrun/0005/sh", "would replace the run script\n");
  const deckrun::DeckOutcome outcome = deckrun::finishRun({5, "0005.sh"}, exitStatus(0), 1);
  EXPECT_EQ(outcome.result, deckrun::DeckOutcome::Result::done);
  EXPECT_EQ(readFile("0005.sh"), "the run script\n");
  EXPECT_EQ(readFile(".deckrun/0005/sh"), "would replace the run script\n");
  // The directory is kept although the run is done, because a file was left in it; the other files
  // still come back.
  EXPECT_EQ(outcome.keptScratch, ".deckrun/0005");
  EXPECT_TRUE(exists("0005.runtpe"));
}

TEST(ScratchRun, AnEarlierScratchDirectoryIsReplaced) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  leaveRun("head\n");
  // The second call must clear what the first run left, log included. Otherwise an old restart
  // file or old messages could be taken for those of the new run.
  deckrun::prepareScratch({5, "0005.sh"});
  EXPECT_FALSE(exists(".deckrun/0005/runtpe"));
  EXPECT_FALSE(exists(".deckrun/0005.log"));
  EXPECT_EQ(readFile(".deckrun/0005/0005.i"), "deck five\n");
}

TEST(RunnerDir, AFileOrALinkInTheWayIsNamed) {
  // The link leads to a real directory, so a check that follows links would accept it; the link
  // itself has to be looked at.
  for (const bool link : {false, true}) {
    WorkDir dir;
    if (link) {
      mkdir("elsewhere", 0755);
      symlink("elsewhere", ".deckrun");
    } else {
      writeFile(".deckrun", "");
    }
    try {
      deckrun::makeRunnerDir();
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what())
                    .rfind(link ? ".deckrun: is a symbolic link" : ".deckrun: is in the way", 0),
                0u)
          << error.what();
    }
  }
}

TEST(OutputRecord, EveryEndedRunIsNotedWithTheDeckAsItRan) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  leaveRun(std::string(kEnd) + kTime);
  // The scratch directory already holds the former text, which is what the record must hash.
  // Hashing the file at the end of the run would pass the old output off as belonging to the
  // edited deck.
  writeFile("0005.i", "deck five, edited while it ran\n");
  ASSERT_EQ(deckrun::finishRun({5, "0005.sh"}, exitStatus(0), 1).result,
            deckrun::DeckOutcome::Result::done);
  workdir::OutputRecord record = workdir::OutputRecord::read();
  const workdir::OutputRun* run = record.latest(5);
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->done);
  EXPECT_EQ(run->deckHash, workdir::deckHash("deck five\n"));

  // The output of the deck that ran is not that of the deck as it is now.
  const deckrun::RunPlan plan = deckrun::planRun({5}, false);
  // 0005.o is complete, but its noted hash differs from that of the edited deck, so the plan
  // counts no deck as done.
  EXPECT_EQ(plan.alreadyDone, 0);

  // A second, empty working directory takes over while the first still exists; the two are
  // destroyed in reverse order at the end of the test.
  WorkDir failedDir;
  writeFile("0005.i", "deck five\n");
  leaveRun("head\n");
  deckrun::finishRun({5, "0005.sh"}, exitStatus(1), 1);
  record = workdir::OutputRecord::read();
  // The pointer came from the former contents of record, so it must be fetched again after the
  // record has been read anew.
  run = record.latest(5);
  ASSERT_NE(run, nullptr);
  EXPECT_FALSE(run->done);
  EXPECT_EQ(run->reason, "exit status 1");
}

// A Slurm task's deck (--status, and the follower) is judged by the rule a
// plain run uses: done exactly when a plain run would skip it.
TEST(EndedElsewhere, DoneExactlyWhenAPlainRunWouldSkipTheDeck) {
  const std::string complete = std::string(kEnd) + kTime;
  const std::string hash = workdir::deckHash("deck five\n");
  const struct {
    const char* what;
    std::vector<workdir::OutputRun> runs;
    std::string taskReason; // what the controller says, "" when it completed
    bool done;
    std::string reason;
  } cases[] = {
      {"its run noted done", {{"", 5, hash, true, ""}}, "", true, ""},
      {"an output the record does not know", {}, "", true, ""},
      {"a forced run that failed after a good one",
       {{"", 5, hash, true, ""}, {"", 5, hash, false, "exit status 1"}},
       "",
       false,
       "the latest run of 0005.i failed (exit status 1)"},
      {"the deck changed since",
       {{"", 5, "0123456789abcdef", true, ""}},
       "",
       false,
       "0005.i has changed since its output 0005.o was made"},
      {"the task failed", {{"", 5, hash, true, ""}}, "TIMEOUT", false, "TIMEOUT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    writeFile("0005.i", "deck five\n");
    writeFile("0005.sh", "");
    writeFile("0005.o", complete);
    // Noted in the order of the table, since the last entry for a deck counts: in the third row
    // the failure after the good run decides.
    for (const workdir::OutputRun& run : c.runs)
      workdir::recordOutputRun(run);
    const deckrun::DeckOutcome outcome = deckrun::endedElsewhere({5, "0005.sh"}, c.taskReason, 1);
    EXPECT_EQ(outcome.result == deckrun::DeckOutcome::Result::done, c.done);
    EXPECT_EQ(outcome.reason, c.reason);
    // Rows with a reason from the controller are left out. In the TIMEOUT row the record says
    // done, so a plain run would skip the deck although the task is reported as failed.
    if (c.taskReason.empty()) {
      EXPECT_EQ(deckrun::planRun({5}, false).alreadyDone, c.done ? 1 : 0);
    }
  }
}

} // namespace
