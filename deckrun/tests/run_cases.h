#pragma once

// The cases every way of running decks must pass, locally and as a Slurm
// array: each test program instantiates them with its way.

#include "study.h"
#include "workdir/deck_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace deckrun_testing {

struct RunWay {
  const char* name;
  std::vector<std::string> options;         // e.g. {"--jobs", "3"}
  std::function<std::string()> unavailable; // why this way cannot be tested here, or ""
};

inline std::ostream& operator<<(std::ostream& out, const RunWay& way) {
  return out << way.name;
}

class RunCases : public ::testing::TestWithParam<RunWay> {
protected:
  void SetUp() override {
    if (const std::string why = GetParam().unavailable(); !why.empty())
      GTEST_SKIP() << why;
  }
  std::vector<std::string> options(std::vector<std::string> more = {}) const {
    std::vector<std::string> all = GetParam().options;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
  // Where the stand-in notes every finished run, over all runs of a test.
  std::string runLog() const { return dir_.path() + "/runs.log"; }
  std::map<std::string, std::string> standin(std::map<std::string, std::string> more = {}) const {
    more["MCNP_STANDIN_LOG"] = runLog();
    return more;
  }
  bool complete(int number) const {
    const std::string output = readFile(workdir::numberText(number) + ".o");
    return contains(output, " run terminated when ") && contains(output, "computer time =");
  }

  WorkDir dir_;
};

// Every deck done, each with its own restart file, nothing left in scratch;
// a second run finds nothing to do.
TEST_P(RunCases, AllSucceedAndASecondRunHasNothingToDo) {
  writeStudy(6);
  const ProgramRun run = runDeckrun(options(), standin({{"MCNP_STANDIN_SLEEP", "0.2"}}));
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (int number = 1; number <= 6; ++number) {
    const std::string deck = workdir::numberText(number);
    EXPECT_TRUE(complete(number)) << deck;
    EXPECT_TRUE(contains(readFile(deck + ".o"), "deck " + deck + ".i\n")) << deck;
    // Decks running side by side each found runtpe free in their own place.
    EXPECT_EQ(readFile(deck + ".runtpe"), "restart file of " + deck + ".i\n") << deck;
    EXPECT_FALSE(exists(deck + ".runtpf")) << deck;
    EXPECT_FALSE(exists(".deckrun/" + deck)) << deck;
  }
  EXPECT_FALSE(exists("runtpe"));
  EXPECT_EQ(linesOf(readFile(runLog())).size(), 6u);
  EXPECT_TRUE(contains(run.out, "6 done, 0 failed")) << run.out;

  const ProgramRun again = runDeckrun(options(), standin());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(contains(again.out, "all 6 decks are done, nothing to run")) << again.out;
  EXPECT_EQ(linesOf(readFile(runLog())).size(), 6u);
}

// A failing deck and one without a complete output do not stop the others;
// the summary names them, the status says so, and a new run takes only them.
TEST_P(RunCases, FailedDecksAreReportedAndRunAgainAlone) {
  writeStudy(5);
  const ProgramRun run = runDeckrun(
      options(), standin({{"MCNP_STANDIN_FAIL", "0003.i"}, {"MCNP_STANDIN_INCOMPLETE", "0004.i"}}));
  EXPECT_NE(run.status, 0);
  for (int number : {1, 2, 5})
    EXPECT_TRUE(complete(number)) << number;
  EXPECT_FALSE(exists("0003.o"));
  EXPECT_FALSE(exists("0004.o"));
  EXPECT_TRUE(exists(".deckrun/0003/0003.i"));
  EXPECT_TRUE(exists(".deckrun/0004/0004.o"));
  EXPECT_TRUE(contains(run.out, "3 done, 2 failed")) << run.out;
  EXPECT_TRUE(contains(run.out, "0003 failed: ")) << run.out;
  EXPECT_TRUE(contains(run.out, "mcnp-standin: run on 0003.i failed")) << run.out;
  EXPECT_TRUE(contains(run.out, "0004 failed: ")) << run.out;
  EXPECT_TRUE(contains(run.out, "scratch directory .deckrun/0003 kept")) << run.out;

  const ProgramRun again = runDeckrun(options(), standin());
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  std::vector<std::string> runs = linesOf(readFile(runLog()));
  // The first run finished 0004 too, without its closing lines.
  ASSERT_EQ(runs.size(), 6u) << readFile(runLog());
  std::sort(runs.begin(), runs.begin() + 4);
  std::sort(runs.begin() + 4, runs.end());
  EXPECT_EQ(runs,
            (std::vector<std::string>{"0001.o", "0002.o", "0004.o", "0005.o", "0003.o", "0004.o"}));
  EXPECT_FALSE(exists(".deckrun/0003"));
}

// A deck the geometry engine finds wrong is never started; the others run.
TEST_P(RunCases, DeckFailingTheGeometryCheckIsNotStarted) {
  writeStudy(3);
  std::string deck = readFile("0002.i");
  const std::string sphere = "\n1 s  -110.000     0.000   -80.000";
  ASSERT_NE(deck.find(sphere), std::string::npos);
  deck.replace(deck.find(sphere), sphere.size(), "\n1 s     0.000     0.000    35.000");
  writeFile("0002.i", deck);

  const ProgramRun run = runDeckrun(options(), standin());
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(complete(1));
  EXPECT_TRUE(complete(3));
  EXPECT_FALSE(exists("0002.o"));
  EXPECT_FALSE(contains(readFile(runLog()), "0002.o"));
  EXPECT_TRUE(contains(run.out, "0002 not started: geometry check: 0002.i:")) << run.out;
  EXPECT_TRUE(contains(run.out, "2 done, 0 failed, 1 not started")) << run.out;
}

// Decks whose fixed geometry has an overlap pass every check of their own,
// so they may start while the survey is made; once it finds the overlap
// they are not started, or killed, and leave nothing, as if they had
// waited. A deck of another geometry runs.
TEST_P(RunCases, DecksOfAGeometryTheSurveyRefusesLeaveNothing) {
  writeStudy(4);
  const std::string testes = "\n15 3 -1.04 (-43):(-44)  imp:p=1";
  for (int number = 1; number <= 3; ++number) {
    const std::string name = workdir::numberText(number) + ".i";
    std::string deck = readFile(name);
    ASSERT_NE(deck.find(testes), std::string::npos) << deck;
    // The testes cell made the brain's sphere: an overlap of 1400 cm3.
    deck.replace(deck.find(testes), testes.size(), "\n15 3 -1.04 -45  imp:p=1");
    writeFile(name, deck);
  }

  const ProgramRun run = runDeckrun(options(), standin());
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(complete(4));
  for (int number = 1; number <= 3; ++number) {
    const std::string deck = workdir::numberText(number);
    EXPECT_FALSE(exists(deck + ".o")) << deck;
    EXPECT_FALSE(exists(".deckrun/" + deck)) << deck;
    EXPECT_FALSE(exists(".deckrun/" + deck + ".log")) << deck;
    EXPECT_FALSE(contains(readFile("outputs.tsv"), "\t" + deck + "\t")) << deck;
  }
  // In deck order, each with the check's first error.
  const std::size_t first = run.out.find("0001 not started: geometry check: 0001.i:");
  const std::size_t second = run.out.find("0002 not started: geometry check: 0002.i:");
  const std::size_t third = run.out.find("0003 not started: geometry check: 0003.i:");
  EXPECT_TRUE(first != std::string::npos && first < second && second < third &&
              third != std::string::npos)
      << run.out;
  EXPECT_TRUE(contains(run.out, "overlap of about 1.4e+03 cm3 of cells 15 (testes), 17 (brain)"))
      << run.out;
  EXPECT_TRUE(contains(run.out, "1 done, 0 failed, 3 not started")) << run.out;
}

// Stopped in the middle: no run of it goes on, no output it left counts as
// done, and the next run does exactly the decks not done. The decks after
// the first two run for minutes, so the stop comes while they run however
// slowly the machine brings the first two home.
TEST_P(RunCases, StoppedRunLeavesNothingRunningAndResumes) {
  writeStudy(6);
  {
    Deckrun run(options({GetParam().options[0] == "--slurm" ? "--max-running" : "--jobs", "2"}),
                standin({{"MCNP_STANDIN_LONG", "0003.i 0004.i 0005.i 0006.i"}}));
    ASSERT_TRUE(waitFor(60, [] { return exists("0001.o") && exists("0002.o"); }));
    run.signal(SIGINT);
    const ProgramRun stopped = run.wait(40);
    EXPECT_EQ(stopped.status, 130) << stopped.out << stopped.err;
    EXPECT_TRUE(contains(stopped.out, "stopped")) << stopped.out;
  }
  EXPECT_TRUE(waitFor(10, [this] { return processesIn(dir_.path()).empty(); }))
      << processesIn(dir_.path()).size() << " processes left";
  // The first two ended; the long ones were stopped.
  const std::vector<std::string> firstRuns = linesOf(readFile(runLog()));
  EXPECT_EQ(firstRuns.size(), 2u) << readFile(runLog());
  for (int number = 1; number <= 6; ++number) {
    const bool listed = contains(readFile(runLog()), workdir::numberText(number) + ".o");
    EXPECT_EQ(exists(workdir::numberText(number) + ".o"), listed) << number;
    if (listed) {
      EXPECT_TRUE(complete(number)) << number;
    }
  }

  const ProgramRun resumed = runDeckrun(options(), standin());
  EXPECT_EQ(resumed.status, 0) << resumed.out << resumed.err;
  const std::vector<std::string> allRuns = linesOf(readFile(runLog()));
  EXPECT_EQ(allRuns.size(), 6u) << readFile(runLog());
  for (int number = 1; number <= 6; ++number)
    EXPECT_TRUE(complete(number)) << number;
}

// Run scripts that start the stand-in writing a flux tally whose value
// depends on where the deck's rand card starts its histories.
inline void useTallyStandin(int count) {
  for (int number = 1; number <= count; ++number) {
    const std::string deck = workdir::numberText(number);
    writeFile(deck + ".sh",
              std::string(TALLY_STANDIN_PATH) + " i=" + deck + ".i o=" + deck + ".o\n");
  }
}

// Split in three, every deck runs as three runs of a third of its histories,
// each from its own place in the random numbers, in its scratch copy only;
// each part's output comes back and NNNN.o is their merge, which the done
// rule takes.
TEST_P(RunCases, SplitDecksRunInPartsAndTheirMergeIsTheOutput) {
  writeStudy(2);
  useTallyStandin(2);
  const std::string deckText = readFile("0001.i");
  const ProgramRun run = runDeckrun(options({"--split", "3"}), standin());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (int number = 1; number <= 2; ++number) {
    const std::string deck = workdir::numberText(number);
    SCOPED_TRACE(deck);
    // The parts of 1000000 histories: 333334, 333333 and 333333, starting at
    // histories 1, 333335 and 666668.
    EXPECT_EQ(readFile(deck + ".1.cards.txt"),
              "rand gen=1 seed=19073486328125 hist=1\nnps    333334\n");
    EXPECT_EQ(readFile(deck + ".2.cards.txt"),
              "rand gen=1 seed=19073486328125 hist=333335\nnps    333333\n");
    EXPECT_EQ(readFile(deck + ".3.cards.txt"),
              "rand gen=1 seed=19073486328125 hist=666668\nnps    333333\n");
    for (int part = 1; part <= 3; ++part) {
      const std::string stem = deck + "." + std::to_string(part);
      EXPECT_TRUE(contains(readFile(stem + ".o"), "run terminated when")) << stem;
      EXPECT_FALSE(exists(".deckrun/" + stem)) << stem;
    }
    // By hand: mean (333334 * 1.0e-5 + 333333 * 1.3e-5 + 333333 * 1.1e-5) /
    // 1000000 = 1.1333332e-5; S1 = 11.333332, S2 = 3.33334^2 (0.1^2 +
    // 1/333334) + 4.333329^2 (0.08^2 + 1/333333) + 3.666663^2 (0.05^2 +
    // 1/333333) = 0.2649263, error sqrt(S2 / S1^2 - 1/1000000) = 0.04541.
    const std::string merged = readFile(deck + ".o");
    EXPECT_TRUE(contains(merged, "1.13333E-05 0.0454")) << merged;
    EXPECT_FALSE(exists(deck + ".mctal")); // no part made one
    EXPECT_TRUE(contains(merged, "run terminated when     1000000  particle histories")) << merged;
  }
  EXPECT_EQ(readFile("0001.i"), deckText);
  EXPECT_EQ(linesOf(readFile(runLog())).size(), 6u);

  const ProgramRun again = runDeckrun(options({"--split", "3"}), standin());
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_TRUE(contains(again.out, "all 2 decks are done")) << again.out;
  EXPECT_EQ(linesOf(readFile(runLog())).size(), 6u);
}

// Scripts naming a program that is not installed: the run is refused
// before anything starts, and --mcnp runs every deck with the program given,
// the scripts left as they are (an array's tasks are given it too).
TEST_P(RunCases, McnpGivesTheProgramInPlaceOfTheScriptsOne) {
  writeStudy(2);
  for (int number = 1; number <= 2; ++number) {
    const std::string deck = numberText(number);
    writeFile(deck + ".sh", "/nonexistent/mcnp6 i=" + deck + ".i o=" + deck + ".o\n");
  }
  const ProgramRun refused = runDeckrun(options(), standin());
  EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
  EXPECT_TRUE(contains(refused.err, "deckrun: mcnpath.tmp: '/nonexistent/mcnp6'")) << refused.err;
  EXPECT_FALSE(exists("0001.o"));

  const ProgramRun run = runDeckrun(options({"--mcnp", MCNP_STANDIN_PATH}), standin());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (int number = 1; number <= 2; ++number) {
    const std::string deck = numberText(number);
    EXPECT_TRUE(complete(number)) << deck;
    EXPECT_EQ(readFile(deck + ".sh"), "/nonexistent/mcnp6 i=" + deck + ".i o=" + deck + ".o\n");
  }
  EXPECT_TRUE(
      contains(readFile("outputs.tsv"), "(deckrun --mcnp) in place of the program of 0001.sh"));
}

} // namespace deckrun_testing
