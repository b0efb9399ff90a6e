// When a deck's output counts as done, and what comes back from its scratch
// directory.

#include "output_completeness.h"
#include "scratch_run.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

using testing_support::exists;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

constexpr const char* kEnd = " run terminated when     1000000  particle histories were done.\n";
constexpr const char* kTime = " computer time =    0.25 minutes\n";

TEST(OutputCompleteness, NeedsTheEndLineAndLaterTheComputerTime) {
  const struct {
    std::string text;
    bool complete;
  } cases[] = {
      {std::string("head\n") + kEnd + " tallies\n" + kTime + "tail\n", true},
      {std::string(kEnd) + kTime, true},
      {std::string("run terminated when 5 particle histories were done.\ncomputer time = 1"), true},
      {std::string("head\n") + kEnd, false}, // killed while writing tallies
      {std::string(kTime) + kEnd, false},    // the time before the end line
      {" fatal error.  bad trouble in subroutine\n", false},
      {std::string(" the run terminated when x\n") + kTime, false}, // not at the line's start
      {"", false},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeFile("0001.o", c.text);
    EXPECT_EQ(deckrun::isCompleteOutput("0001.o"), c.complete) << c.text;
  }
  WorkDir dir;
  EXPECT_FALSE(deckrun::isCompleteOutput("0001.o"));
}

int exitStatus(int status) {
  return status << 8;
} // as waitpid reports it

// A scratch directory as a finished run of deck 5 leaves it.
void leaveRun(const std::string& output) {
  ASSERT_EQ(mkdir(deckrun::kRunnerDir, 0755), 0);
  deckrun::prepareScratch({5, "0005.sh"});
  writeFile(".deckrun/0005/0005.o", output);
  writeFile(".deckrun/0005/runtpe", "restart\n");
  writeFile(".deckrun/0005/mctal", "tallies\n");
  writeFile(".deckrun/0005.log", "mcnp says hello\n");
}

TEST(ScratchRun, SuccessBringsEveryFileBackUnderTheDeckNumber) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  leaveRun(std::string(kEnd) + kTime);
  EXPECT_EQ(readFile(".deckrun/0005/0005.i"), "deck five\n");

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
    EXPECT_EQ(readFile("0005.o"), "an earlier output\n");
    EXPECT_FALSE(exists("0005.runtpe"));
    EXPECT_TRUE(exists(".deckrun/0005/runtpe"));
    ASSERT_FALSE(outcome.lastLines.empty());
    EXPECT_EQ(outcome.lastLines.front(), "mcnp says hello");
    EXPECT_EQ(outcome.lastLines.back(), c.lastLine);
  }
}

TEST(ScratchRun, FilesNamedLikeTheDeckOrItsScriptsStayBehind) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  writeFile("0005.sh", "the run script\n");
  leaveRun(std::string(kEnd) + kTime);
  writeFile(".deckrun/0005/sh", "would replace the run script\n");
  const deckrun::DeckOutcome outcome = deckrun::finishRun({5, "0005.sh"}, exitStatus(0), 1);
  EXPECT_EQ(outcome.result, deckrun::DeckOutcome::Result::done);
  EXPECT_EQ(readFile("0005.sh"), "the run script\n");
  EXPECT_EQ(readFile(".deckrun/0005/sh"), "would replace the run script\n");
  EXPECT_EQ(outcome.keptScratch, ".deckrun/0005");
  EXPECT_TRUE(exists("0005.runtpe"));
}

TEST(ScratchRun, AnEarlierScratchDirectoryIsReplaced) {
  WorkDir dir;
  writeFile("0005.i", "deck five\n");
  leaveRun("head\n");
  deckrun::prepareScratch({5, "0005.sh"});
  EXPECT_FALSE(exists(".deckrun/0005/runtpe"));
  EXPECT_FALSE(exists(".deckrun/0005.log"));
  EXPECT_EQ(readFile(".deckrun/0005/0005.i"), "deck five\n");
}

TEST(RunnerDir, AFileInTheWayIsNamed) {
  WorkDir dir;
  writeFile(".deckrun", "");
  try {
    deckrun::makeRunnerDir();
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()).rfind(".deckrun: ", 0), 0u) << error.what();
  }
}

} // namespace
