// The runner on this machine: the shared cases, and what must go wrong
// cleanly before or while decks run.

#include "run_cases.h"

#include <gtest/gtest.h>

namespace deckrun_testing {
namespace {

INSTANTIATE_TEST_SUITE_P(Local, RunCases,
                         ::testing::Values(RunWay{"Local", {"--jobs", "4"}, [] { return ""; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalRun, BadInputGivesOneLineAndAStatusAndRunsNothingBroken) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    int status;
    const char* expected; // in standard output or standard error
  } cases[] = {
      {"no run list",
       [] {
         writeStudy(2);
         std::remove("sequence.dat");
       },
       {},
       {},
       2,
       "deckrun: sequence.dat: no run list"},
      {"foreign run list",
       [] {
         writeStudy(1);
         writeFile("sequence.dat", " ; rm -rf x\n");
       },
       {},
       {},
       2,
       "deckrun: sequence.dat:1: '; rm -rf x' is not a run script name"},
      {"run script missing",
       [] {
         writeStudy(3);
         std::remove("0002.sh");
       },
       {},
       {},
       1,
       "0002 not started: no run script 0002.sh"},
      {"MCNP not found",
       [] {
         writeStudy(1);
         writeFile("0001.sh", "/nonexistent/mcnp5 i=0001.i o=0001.o\n");
       },
       {},
       {},
       1,
       "/nonexistent/mcnp5: not found"},
      {"folder in the way",
       [] {
         writeStudy(1);
         writeFile(".deckrun", "");
       },
       {},
       {},
       1,
       "deckrun: .deckrun: is in the way"},
      {"Slurm not installed",
       [] { writeStudy(1); },
       {"--slurm"},
       {{"PATH", "/nonexistent"}},
       1,
       "deckrun: Slurm not found: install slurm-client, or run locally with --jobs"},
      {"deck number with a path",
       [] { writeStudy(1); },
       {"../0001"},
       {},
       2,
       "'../0001' is not a deck number"},
      {"unknown option", [] { writeStudy(1); }, {"--fast"}, {}, 2, "Usage: deckrun"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    c.prepare();
    const ProgramRun run = runDeckrun(c.arguments, c.environment);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << c.name << "\n" << run.out << run.err;
    if (c.status == 2) {
      EXPECT_FALSE(exists(".deckrun")) << c.name;
    }
  }
}

TEST(LocalRun, OnlyTheNamedDecksRunAndForceRunsDoneDecksAgain) {
  WorkDir dir;
  writeStudy(5);
  const std::string log = dir.path() + "/runs.log";
  EXPECT_EQ(runDeckrun({"4", "1-2"}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  std::vector<std::string> runs = linesOf(readFile(log));
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<std::string>{"0001.o", "0002.o", "0004.o"}));
  EXPECT_FALSE(exists("0003.o"));

  EXPECT_EQ(runDeckrun({"2", "--force"}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  EXPECT_EQ(linesOf(readFile(log)).size(), 4u);
}

// Done is a complete output of the deck as it is now: a deck edited since
// its output runs again, and so does one whose latest (forced) run failed,
// though an older complete output stands beside it.
TEST(LocalRun, AChangedDeckOrAFailedLatestRunIsNotDone) {
  WorkDir dir;
  writeStudy(3);
  const std::string log = dir.path() + "/runs.log";
  ASSERT_EQ(runDeckrun({}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  ASSERT_EQ(linesOf(readFile(log)).size(), 3u);

  std::string deck = readFile("0001.i");
  writeFile("0001.i", deck.replace(0, deck.find('\n'), "an edited title"));
  const ProgramRun changed = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(changed.status, 0) << changed.out << changed.err;
  EXPECT_TRUE(contains(changed.out, "2 done decks skipped")) << changed.out;
  EXPECT_EQ(linesOf(readFile(log)).back(), "0001.o");
  EXPECT_TRUE(contains(readFile("0001.o"), "an edited title"));

  const std::string before = readFile("0002.o");
  const ProgramRun forced =
      runDeckrun({"--force", "2"}, {{"MCNP_STANDIN_LOG", log}, {"MCNP_STANDIN_FAIL", "0002.i"}});
  EXPECT_EQ(forced.status, 1) << forced.out << forced.err;
  EXPECT_EQ(readFile("0002.o"), before); // the older output is left, not taken as done
  const ProgramRun plain = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(plain.status, 0) << plain.out << plain.err;
  EXPECT_TRUE(contains(plain.out, "2 done decks skipped")) << plain.out;
  EXPECT_EQ(linesOf(readFile(log)).size(), 5u);
  EXPECT_EQ(linesOf(readFile(log)).back(), "0002.o");
  const ProgramRun again = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_TRUE(contains(again.out, "all 3 decks are done")) << again.out;
}

TEST(LocalRun, DecksOfTheParallelGeneratorRunTheirBatLine) {
  WorkDir dir;
  writeStudy(1);
  std::rename("0001.sh", "0001.bat");
  writeFile("sequence.dat", " 0001.bat\n");
  EXPECT_EQ(runDeckrun({}).status, 0) << readFile("out.txt");
  EXPECT_TRUE(exists("0001.o"));
}

// On a terminal (script(1) gives it one) the bar is redrawn in place and
// only failures get lines of their own; in a pipe every deck gets its line.
TEST(LocalRun, ProgressIsABarOnATerminalAndLinesInAPipe) {
  WorkDir dir;
  writeStudy(3);
  const std::string command =
      std::string("MCNP_STANDIN_FAIL=0002.i script -qec '") + DECKRUN_PATH + " --jobs 2' /dev/null";
  const ProgramRun terminal = runCommand(command);
  EXPECT_EQ(terminal.status, 1) << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "\r[")) << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "\033[K")) << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "3 done, 0 running, 0 failed, 0 queued") ||
              contains(terminal.out, "2 done, 0 running, 1 failed, 0 queued"))
      << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "0002 failed: exit status 1")) << terminal.out;
  EXPECT_FALSE(contains(terminal.out, "0001 done (")) << terminal.out;

  const ProgramRun pipe = runDeckrun({"--force"});
  EXPECT_FALSE(contains(pipe.out, "\r")) << pipe.out;
  EXPECT_TRUE(contains(pipe.out, "0001 done (")) << pipe.out;
  EXPECT_TRUE(contains(pipe.out, "0002 done (")) << pipe.out;
}

TEST(LocalRun, HelpAndVersionAnswerWithoutTouchingAnything) {
  WorkDir dir;
  const ProgramRun help = runDeckrun({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: deckrun ", 0), 0u) << help.out;
  EXPECT_TRUE(contains(help.out, "Exit status"));
  const ProgramRun version = runDeckrun({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("deckrun (Quorvelin) ", 0), 0u) << version.out;
  EXPECT_FALSE(exists(".deckrun"));
}

} // namespace
} // namespace deckrun_testing
