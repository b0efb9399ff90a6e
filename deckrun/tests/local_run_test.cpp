// The runner on this machine: the shared cases, and what must go wrong
// cleanly before or while decks run.

#include "run_cases.h"
#include "small_disk.h"

#include <sys/stat.h>

#include "mcnp/mctal.h"
#include "mcnp/output.h"

#include <gtest/gtest.h>

#include <cmath>

namespace deckrun_testing {
namespace {

// Runs every shared RunCases test once, with "--jobs 4" as this way's arguments. The last lambda
// turns the RunWay's name into the test suffix, so a failure here shows up under "Local".
INSTANTIATE_TEST_SUITE_P(Local, RunCases,
                         ::testing::Values(RunWay{"Local", {"--jobs", "4"}, [] { return ""; }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row breaks one thing in a fresh directory and pins the status and the message. Status 2
// covers a run list or command line that cannot be used. Status 1 covers what is found wrong after
// that: a missing script, a program that cannot start, a blocked .deckrun, no Slurm.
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
         // Only the middle one of three scripts goes, so the complaint is about one deck, and that
         // alone must turn the exit status to 1.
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
       "deckrun: mcnpath.tmp: '/nonexistent/mcnp5', the program the run scripts start (0001.sh), "
       "cannot be started: not found; nothing is run."},
      {"folder in the way",
       [] {
         writeStudy(1);
         // A regular file under the name of the runner's own directory, so that directory cannot
         // be made.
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
    // Made before prepare(), which writes with relative names, and gone at the end of each turn,
    // so no case sees the files of another.
    WorkDir dir;
    c.prepare();
    const ProgramRun run = runDeckrun(c.arguments, c.environment);
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << c.name << "\n" << run.out << run.err;
    // A status of 2 has to be settled before the runner makes its directory. The cases with status
    // 1 are left out because they may get that far, and one of them puts a .deckrun there itself.
    if (c.status == 2) {
      EXPECT_FALSE(exists(".deckrun")) << c.name;
    }
  }
}

// A run script's program that sh cannot start stops the whole run before
// any deck starts, with one line naming mcnpath.tmp and the ways on; with
// --mcnp the decks run with the program given, their scripts untouched.
TEST(LocalRun, AProgramTheShellCannotStartStopsTheRunAndMcnpIsTheWayOn) {
  // The three rows differ in how the lookup fails: a path with a slash is tried as it stands, a
  // bare name is searched on PATH, and a file that exists may still lack the right to execute.
  const struct {
    const char* name;
    std::function<void()> prepare;
    const char* program; // what the scripts name
    const char* why;
  } cases[] = {
      {"missing file", [] {}, "/nonexistent/mcnp6", "not found"},
      {"not on PATH", [] {}, "no-such-mcnp-here", "not found on PATH"},
      {"not executable",
       [] {
         writeFile("mcnp6", "#!/bin/sh\n");
         // The file has to exist before its mode can be set. 0644 has no execute bit, so the mode
         // is the one thing that stops this script from starting.
         chmod("mcnp6", 0644);
       },
       "./mcnp6", "is not executable"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeStudy(3);
    c.prepare();
    const std::string scripts[] = {"0001.sh", "0002.sh", "0003.sh"};
    // Replaces the scripts of writeStudy with ones that name the case's program: i = 0 gives
    // "c.program i=0001.i o=0001.o". The fixed "000" prefix makes four-digit names only up to deck
    // 9.
    for (int i = 0; i < 3; ++i)
      writeFile(scripts[i], std::string(c.program) + " i=000" + std::to_string(i + 1) + ".i o=000" +
                                std::to_string(i + 1) + ".o\n");
    const ProgramRun refused = runDeckrun({});
    EXPECT_EQ(refused.status, 1) << c.name;
    // Compares the whole of standard error, not a part of it, so a second line or one message per
    // deck would fail. Three scripts share the program, hence "0001.sh and 2 more".
    EXPECT_EQ(refused.err, std::string("deckrun: mcnpath.tmp: '") + c.program +
                               "', the program the run scripts start (0001.sh and 2 more), "
                               "cannot be started: " +
                               c.why +
                               "; nothing is run. Install it there, or put the right path in "
                               "mcnpath.tmp and make the decks again; or run these decks with "
                               "deckrun --mcnp PROGRAM\n")
        << c.name;
    // The refusal must leave no output and no record. The next run in the same directory also
    // relies on this, as it has to run all three decks.
    EXPECT_FALSE(exists("0001.o")) << c.name;
    EXPECT_FALSE(exists("outputs.tsv")) << c.name;

    // The way on: the stand-in in place of the scripts' program.
    const ProgramRun run = runDeckrun({"--mcnp", MCNP_STANDIN_PATH});
    EXPECT_EQ(run.status, 0) << c.name << run.out << run.err;
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(exists("000" + std::to_string(i + 1) + ".o")) << c.name;
      EXPECT_EQ(readFile(scripts[i]), std::string(c.program) + " i=000" + std::to_string(i + 1) +
                                          ".i o=000" + std::to_string(i + 1) + ".o\n");
    }
    // The note stands in the record so that a reader can tell the output did not come from the
    // program its script names. The row of deck 0002 is checked as a sample.
    const std::string record = readFile("outputs.tsv");
    EXPECT_TRUE(contains(record, "\tdone\trun with " MCNP_STANDIN_PATH
                                 " (deckrun --mcnp) in place of the program of 0002.sh\n"))
        << record;
    EXPECT_FALSE(exists(".deckrun/0001")) << c.name;
    EXPECT_FALSE(exists("0001.0001.sh")) << c.name;
  }
  // A program given that cannot be started is a bad command line.
  WorkDir dir;
  // The same fault as in the table gives status 2 here, not 1, because the program comes from the
  // command line and not from the scripts.
  writeStudy(1);
  const ProgramRun bad = runDeckrun({"--mcnp", "/nonexistent/mcnp6"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(
      contains(bad.err, "deckrun: --mcnp '/nonexistent/mcnp6' cannot be started: not found"))
      << bad.err;
  EXPECT_FALSE(exists(".deckrun"));
}

// Decks are named by single numbers and ranges in any order: "4" and "1-2" select 1, 2 and 4, and
// 3 must stay untouched.
TEST(LocalRun, OnlyTheNamedDecksRunAndForceRunsDoneDecksAgain) {
  WorkDir dir;
  writeStudy(5);
  const std::string log = dir.path() + "/runs.log";
  EXPECT_EQ(runDeckrun({"4", "1-2"}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  std::vector<std::string> runs = linesOf(readFile(log));
  // Decks may run side by side, so the order of the log lines is not fixed.
  std::sort(runs.begin(), runs.end());
  EXPECT_EQ(runs, (std::vector<std::string>{"0001.o", "0002.o", "0004.o"}));
  EXPECT_FALSE(exists("0003.o"));

  EXPECT_EQ(runDeckrun({"2", "--force"}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  // Three lines from the first call and one from the forced deck 2. Without --force that deck
  // would count as done and the log would stay at 3.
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
  // Replaces the text up to the first line break but not the break itself, so the title changes
  // and the cards below stay as they were.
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
  // No --force here: deck 2 must be picked up because its latest run failed, even though 0002.o is
  // still a complete output.
  const ProgramRun plain = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(plain.status, 0) << plain.out << plain.err;
  EXPECT_TRUE(contains(plain.out, "2 done decks skipped")) << plain.out;
  EXPECT_EQ(linesOf(readFile(log)).size(), 5u);
  EXPECT_EQ(linesOf(readFile(log)).back(), "0002.o");
  const ProgramRun again = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_TRUE(contains(again.out, "all 3 decks are done")) << again.out;
}

// Files of the working directory that are no regular files, or links: a
// FIFO is never waited on, a link never followed, a full disk named.
TEST(LocalRun, FilesThatAreNoRegularFilesOrLinksAreRefusedOrReplaced) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    int status;
    const char* expected; // in standard output or standard error
  } cases[] = {
      {".deckrun a link",
       [] {
         // A real, empty directory as the target: a runner that followed the link would succeed
         // and leave files there, which the check after the run would find.
         mkdir("elsewhere", 0755);
         symlink("elsewhere", ".deckrun");
       },
       1, "deckrun: .deckrun: is a symbolic link"},
      {"the lock a link",
       [] {
         mkdir(".deckrun", 0755);
         // A relative link is resolved from the directory that holds it, so "../victim" is the
         // victim file beside .deckrun.
         symlink("../victim", ".deckrun/lock");
       },
       1, "deckrun: .deckrun/lock: is a symbolic link"},
      {"the run list a FIFO",
       [] {
         // mkfifo fails on a name that exists, so the list goes first. Opening the FIFO to read
         // would block for want of a writer, and the test would hang instead of failing.
         std::remove("sequence.dat");
         mkfifo("sequence.dat", 0644);
       },
       2, "deckrun: sequence.dat: a FIFO, not a regular file"},
      {"a deck listed twice", [] { writeFile("sequence.dat", " 0001.sh\n 0002.sh\n 0001.sh\n"); },
       2, "deckrun: sequence.dat:3: deck 0001 is listed twice (first on line 1)"},
      // Never opened, never replaced: the deck is held back, the others run.
      {"an output a FIFO", [] { mkfifo("0001.o", 0644); }, 1,
       "0001 not started: 0001.o: a FIFO, not a regular file"},
      {"the output record a link", [] { symlink("victim", "outputs.tsv"); }, 1,
       "deckrun: outputs.tsv: is a symbolic link"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeStudy(2);
    // Stands in every case, before prepare() links to it; a write through either link would change
    // its text.
    writeFile("victim", "victim\n");
    c.prepare();
    const ProgramRun run = runDeckrun({});
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << c.name << "\n" << run.out << run.err;
    EXPECT_EQ(readFile("victim"), "victim\n") << c.name;
    if (exists("elsewhere")) {
      // ls -A prints nothing for an empty directory, hidden files included, so the status is 0
      // only if nothing was written through the link.
      EXPECT_EQ(system("test -z \"$(ls -A elsewhere)\""), 0) << c.name;
    }
    if (c.status == 0) {
      EXPECT_TRUE(contains(readFile("0001.o"), "computer time =")) << c.name;
    }
  }
}

TEST(LocalRun, AFullDiskStartsNoDeckAndSaysWhy) {
  WorkDir dir;
  testing_support::SmallDisk disk("2m");
  if (!disk.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
  // Written while there is still room, so the decks are whole and the shortage is met only by the
  // run itself.
  writeStudy(2);
  // Room for the lock and what deckrun prints, not for a copy of a deck.
  testing_support::leaveFreeBlocks(4);
  const ProgramRun run = runDeckrun({});
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_TRUE(contains(run.out + run.err, "No space left on device")) << run.out << run.err;
  EXPECT_FALSE(exists("0001.o"));
  EXPECT_FALSE(exists("0002.o"));
}

TEST(LocalRun, DecksOfTheParallelGeneratorRunTheirBatLine) {
  WorkDir dir;
  writeStudy(1);
  // Only the name changes, and the list must name the new file, so the deck runs from the line
  // inside the .bat file.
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
  // With script, -e hands on the exit status of the command, which the check for 1 needs, -c takes
  // the command as one quoted word, and the typescript goes to /dev/null.
  const std::string command =
      std::string("MCNP_STANDIN_FAIL=0002.i script -qec '") + DECKRUN_PATH + " --jobs 2' /dev/null";
  const ProgramRun terminal = runCommand(command);
  EXPECT_EQ(terminal.status, 1) << terminal.out;
  // A carriage return before the bar brings the cursor back to the line's start, and ESC [K clears
  // what a longer, earlier bar left behind.
  EXPECT_TRUE(contains(terminal.out, "\r[")) << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "\033[K")) << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "3 done, 0 running, 0 failed, 0 queued") ||
              contains(terminal.out, "2 done, 0 running, 1 failed, 0 queued"))
      << terminal.out;
  EXPECT_TRUE(contains(terminal.out, "0002 failed: exit status 1")) << terminal.out;
  EXPECT_FALSE(contains(terminal.out, "0001 done (")) << terminal.out;

  // --force because decks finished on the terminal would be skipped and get no line. The failure
  // was set for the first command only, so deck 2 is done this time.
  const ProgramRun pipe = runDeckrun({"--force"});
  EXPECT_FALSE(contains(pipe.out, "\r")) << pipe.out;
  EXPECT_TRUE(contains(pipe.out, "0001 done (")) << pipe.out;
  EXPECT_TRUE(contains(pipe.out, "0002 done (")) << pipe.out;
}

TEST(LocalRun, HelpAndVersionAnswerWithoutTouchingAnything) {
  WorkDir dir;
  // No study is written first, so both options must answer without a run list.
  const ProgramRun help = runDeckrun({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the usage line.
  EXPECT_EQ(help.out.rfind("Usage: deckrun ", 0), 0u) << help.out;
  EXPECT_TRUE(contains(help.out, "Exit status"));
  const ProgramRun version = runDeckrun({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("deckrun (Quorvelin) ", 0), 0u) << version.out;
  EXPECT_FALSE(exists(".deckrun"));
}

} // namespace
} // namespace deckrun_testing

namespace deckrun_testing {
namespace {

// A later run takes the parts done of the same split of the same deck, runs
// the others and merges again; a deck changed since runs all its parts anew.
TEST(SplitRun, AResumeRunsOnlyThePartsNotDone) {
  WorkDir dir;
  writeStudy(2);
  useTallyStandin(2);
  const std::string log = dir.path() + "/runs.log";
  ASSERT_EQ(runDeckrun({"--split", "3"}, {{"MCNP_STANDIN_LOG", log}}).status, 0);
  const std::string merged = readFile("0001.o");
  // Without its merged output deck 1 is open again, but parts 1 and 3 are still there to be
  // reused; only part 2 has to run.
  std::remove("0001.o");
  std::remove("0001.2.o");
  // A comment card changes nothing in the physics, yet the deck's text differs, so none of its old
  // parts may be used.
  writeFile("0002.i", readFile("0002.i") + "c changed\n");

  const ProgramRun again = runDeckrun({"--split", "3"}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  const std::vector<std::string> runs = linesOf(readFile(log));
  // 2 decks of 3 parts make 6 runs; then come 1 part of deck 1 and all 3 of deck 2, 10 in all. The
  // log names the deck's output and not the part, so which part ran is read from the runner's own
  // lines below.
  ASSERT_EQ(runs.size(), 10u) << readFile(log);
  std::vector<std::string> rerun(runs.begin() + 6, runs.end());
  std::sort(rerun.begin(), rerun.end());
  EXPECT_EQ(rerun, (std::vector<std::string>{"0001.o", "0002.o", "0002.o", "0002.o"}));
  EXPECT_TRUE(contains(again.out, "0001.2 done")) << again.out;
  EXPECT_FALSE(contains(again.out, "0001.1 done")) << again.out;
  // Byte for byte the first merge: part 2 has to come out the same when run again, and merging old
  // parts with a new one must leave no trace.
  EXPECT_EQ(readFile("0001.o"), merged);
}

// With a PRDMP card asking for MCTAL files (the stand-in's model gives every
// part the same values), the parts' MCTAL files are merged into NNNN.mctal,
// which gives the numbers of the merged output.
TEST(SplitRun, ThePartsMctalFilesAreMergedLikeTheirOutputs) {
  WorkDir dir;
  writeStudy(1);
  std::string deck = readFile("0001.i");
  if (deck.back() != '\n')
    deck += "\n";
  // On MCNP's PRDMP card each j keeps an entry's default, and the third entry, 1, asks for the
  // MCTAL file. The line break added above keeps the card from running into the deck's last line.
  writeFile("0001.i", deck + "prdmp j j 1\n");
  const ProgramRun run = runDeckrun({"--split", "3"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const mcnp::McnpOutput output = mcnp::readMcnpOutput("0001.o");
  const mcnp::McnpOutput mctal = mcnp::readMctal("0001.mctal");
  const mcnp::McnpOutput part = mcnp::readMcnpOutput("0001.2.o");
  EXPECT_TRUE(output.finished());
  // The merged output reports the histories of the whole deck, not of one part. 3 times 333333 is
  // only 999999, so the split must also place the one left over.
  EXPECT_EQ(output.historiesDone, 1000000);
  ASSERT_EQ(output.tallies.size(), 28u);
  // An ASSERT, as the loop below uses one index for both lists and must not run past the shorter
  // one.
  ASSERT_EQ(mctal.tallies.size(), output.tallies.size());
  for (std::size_t t = 0; t < output.tallies.size(); ++t) {
    const mcnp::Tally& tally = output.tallies[t];
    ASSERT_EQ(mctal.tallies[t].number, tally.number);
    ASSERT_EQ(mctal.tallies[t].bins.size(), tally.bins.size()) << tally.number;
    for (std::size_t b = 0; b < tally.bins.size(); ++b) {
      const double mean = tally.bins[b].mean;
      // The tolerance scales with the value, since both files print rounded numbers: a mean of
      // 0.02 may differ by 2e-7, and a mean of zero must match exactly.
      EXPECT_NEAR(mctal.tallies[t].bins[b].mean, mean, 1e-5 * std::abs(mean)) << tally.number;
      EXPECT_NEAR(mctal.tallies[t].bins[b].relativeError, tally.bins[b].relativeError, 1e-4)
          << tally.number;
      // Parts with equal means must merge to that same mean; a sum would be three times as large.
      // The relative error is not compared, because it shrinks as histories are added.
      EXPECT_NEAR(part.tallies[t].bins[b].mean, mean, 1e-5 * std::abs(mean)) << tally.number;
    }
  }
}

// In each case deck 1 cannot be finished and deck 2 is sound: the run must name the first, end
// with 1 and still complete the second.
TEST(SplitRun, DecksThatCannotBeSplitOrMergedAreNamed) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    const char* expected;
  } cases[] = {
      {"too few histories",
       [] {
         std::string deck = readFile("0001.i");
         // Cuts from the last "nps" to the end of the deck. 2 histories cannot give 3 parts one
         // each.
         deck.replace(deck.rfind("nps"), std::string::npos, "nps 2\n");
         writeFile("0001.i", deck);
       },
       "0001 not started: 0001.i:"},
      {"a rand card of its own", [] { writeFile("0001.i", readFile("0001.i") + "rand seed=5\n"); },
       "--split gives each part its own rand card; the deck has one: refused"},
      {"parts of another tally layout",
       [] {
         // A good split run first, to have real parts. Then one tally of part 2 is moved to
         // another cell by a replacement of the same 8 characters, and the merged output is
         // removed so that the next run has to merge again.
         ASSERT_EQ(runDeckrun({"--split", "3"}).status, 0);
         std::string part = readFile("0001.2.o");
         part.replace(part.find(" cell  2"), 8, " cell  3");
         writeFile("0001.2.o", part);
         std::remove("0001.o");
       },
       "0001 failed: the merge of its 3 parts: "},
  };
  for (const auto& c : cases) {
    // Adds the case's name to failures inside prepare() too, where the ASSERT ends only the lambda
    // and not the test.
    SCOPED_TRACE(c.name);
    WorkDir dir;
    writeStudy(2);
    useTallyStandin(2);
    c.prepare();
    const ProgramRun run = runDeckrun({"--split", "3"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, c.expected)) << run.out;
    // A refused deck never ran, and a failed merge must not leave a partial result under the name
    // of a finished output.
    EXPECT_FALSE(exists("0001.o"));
    EXPECT_TRUE(contains(readFile("0002.o"), "run terminated when"));
  }
}

} // namespace
} // namespace deckrun_testing
