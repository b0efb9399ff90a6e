// Which decks a run takes, and the command line that names them.

#include "deck/phantommaker.h"
#include "deck/world_box.h"
#include "deck_selection.h"
#include "geometry_check.h"
#include "options.h"
#include "parameter_set.h"
#include "run_error.h"
#include "run_plan.h"
#include "work_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

using deckrun::Deck;

// Keeps the order of the decks, so the comparisons below check the order as well as the selection.
std::vector<int> numbersOf(const std::vector<Deck>& decks) {
  std::vector<int> numbers;
  for (const Deck& deck : decks)
    numbers.push_back(deck.number);
  return numbers;
}

// The numbers and the run list themselves are the working directory's
// (workdir/tests); here what the runner makes of them.
TEST(RunList, ARefusedLineStopsTheRunNamingFileAndLine) {
  WorkDir dir;
  // The message matters here as well as the type, hence the catch instead of EXPECT_THROW;
  // ADD_FAILURE covers the case that nothing is thrown.
  try {
    deckrun::decksOfRunList("sequence.dat");
    ADD_FAILURE() << "no run list accepted";
  } catch (const deckrun::RunError& error) {
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(std::string(error.what()).rfind("sequence.dat: no run list", 0), 0u) << error.what();
  }
  writeFile("sequence.dat", " 0001.sh\n 0001.sh\n");
  try {
    deckrun::decksOfRunList("sequence.dat");
    ADD_FAILURE() << "a deck listed twice accepted";
  } catch (const deckrun::RunError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("sequence.dat:2: deck 0001 is listed twice", 0), 0u)
        << error.what();
  }
  EXPECT_THROW(deckrun::deckNumbersOf({"1002"}), deckrun::RunError);
}

TEST(RunScript, ListedScriptFirstThenShellScriptThenParallelScript) {
  WorkDir dir;
  writeFile("0001.sh", "");
  writeFile("0001.bat", "");
  writeFile("0002.bat", "");
  writeFile("0003.sh", "");
  writeFile("0003.bat", "");
  // Only deck 3 has a listed script, and that wins although 0003.sh exists. Deck 1 has both kinds
  // and takes the shell script, deck 2 has only the parallel one. Deck 4 has neither and still
  // gets the name 0004.sh, so a later message can say which script is absent.
  const std::vector<Deck> decks = deckrun::decksOfNumbers({1, 2, 3, 4}, {{3, "0003.bat"}});
  ASSERT_EQ(decks.size(), 4u);
  EXPECT_EQ(decks[0].script, "0001.sh");
  EXPECT_EQ(decks[1].script, "0002.bat");
  EXPECT_EQ(decks[2].script, "0003.bat");
  EXPECT_EQ(decks[3].script, "0004.sh");
}

// Real decks and run scripts 0001 to `count`, as a generator run writes them.
void writeDecks(int count) {
  testing_support::writeParameters();
  // Shared by all the calls below, so that the decks are numbered on from one another.
  deck::DeckNumbering numbering;
  deck::ParameterFiles files;
  for (int i = 0; i < count; ++i)
    deck::phantommaker({-100.0f - 10.0f * i, 0.0f, -80.0f}, deck::worldBoxFor(1.0f),
                       deck::SourceType::discrete, 0.661f, deck::fileDrivenVariant(), numbering,
                       files);
}

// The geometry check of complete decks is left to the end-to-end tests: it
// takes a while under the sanitizers. Here the decks that fail it are ones
// the engine cannot read.
TEST(RunPlan, SkipsDoneDecksAndHoldsBackDecksThatCannotRun) {
  WorkDir dir;
  // Only 0001 and 0002 are real decks; the files for 0003 to 0007 are written by hand below, each
  // with its own reason to be skipped or held back.
  writeDecks(2);
  const std::string complete = " run terminated when 10 particle histories were done.\n"
                               " computer time = 0.1 minutes\n";
  writeFile("sequence.dat",
            " 0001.sh\n 0002.sh\n 0003.sh\n 0004.sh\n 0005.sh\n 0006.sh\n 0007.sh\n");
  writeFile("0001.o", complete);
  // Without the computer time line the output is not complete, so 0002 counts as not done and is
  // planned again.
  writeFile("0002.o", " run terminated when 10 particle histories were done.\n");
  writeFile("0003.i", "title\n");
  writeFile("0004.sh", "");
  // The surface card names a kind, zz, that the engine does not know, so this deck has all its
  // files and fails only at the geometry check.
  writeFile("0005.i", "title\n1 0 -1 imp:p=1\n\n1 zz 3\n\nmode p\n");
  writeFile("0005.sh", "");
  writeFile("0006.i", "not a deck\n");
  writeFile("0006.sh", "");
  // A complete output makes 0006 done before its deck is looked at, so the unreadable 0006.i goes
  // unnoticed until the forced run below.
  writeFile("0006.o", complete);
  // Nested 4000 deep: reported like any deck the engine cannot read.
  writeFile("0007.i", "title\n1 0 " + std::string(4000, '(') + "-1" + std::string(4000, ')') +
                          " imp:p=1\n2 0 1 imp:p=0\n\n1 so 1\n\nmode p\n");
  writeFile("0007.sh", "");

  // No numbers given means the whole run list; false means that done decks are left alone.
  deckrun::RunPlan plan = deckrun::planRun({}, false);
  // The decks to check wait in the plan until their checks are in.
  EXPECT_EQ(numbersOf(plan.checked), (std::vector<int>{2, 5, 7}));
  // Settling empties the waiting decks into those to run and those not started, and returns the
  // numbers refused: of 2, 5 and 7 only 2 passes.
  EXPECT_EQ(deckrun::settleChecks(plan, deckrun::geometryChecksOf(plan.checked, 2)),
            (std::vector<int>{5, 7}));
  EXPECT_TRUE(plan.checked.empty());
  // These are 0001 and 0006.
  EXPECT_EQ(plan.alreadyDone, 2);
  EXPECT_EQ(numbersOf(plan.toRun), std::vector<int>{2});
  // Decks 3 and 4 were held back while planning, for a file they lack; 5 and 7 follow once their
  // checks are in. The entries are indexed below, so a wrong count ends the test here.
  ASSERT_EQ(plan.notStarted.size(), 4u);
  EXPECT_EQ(plan.notStarted[0].reason, "no run script 0003.sh");
  EXPECT_EQ(plan.notStarted[1].reason, "no deck 0004.i");
  EXPECT_EQ(plan.notStarted[2].reason.rfind("geometry check: 0005.i:", 0), 0u)
      << plan.notStarted[2].reason;
  EXPECT_EQ(plan.notStarted[3].reason.rfind("geometry check: 0007.i:2: the cell geometry nests "
                                            "1000 levels",
                                            0),
            0u)
      << plan.notStarted[3].reason;

  // Forced, a done deck is planned again, and checked again.
  deckrun::RunPlan forced = deckrun::planRun({6}, true);
  deckrun::settleChecks(forced, deckrun::geometryChecksOf(forced.checked, 2));
  // 0006.o is still complete, but force disregards it; the deck now reaches the check and fails
  // there.
  EXPECT_EQ(forced.alreadyDone, 0);
  EXPECT_TRUE(forced.toRun.empty());
  ASSERT_EQ(forced.notStarted.size(), 1u);
  EXPECT_EQ(forced.notStarted[0].reason.rfind("geometry check: 0006.i", 0), 0u)
      << forced.notStarted[0].reason;
}

TEST(Options, ValuesAndDefaults) {
  // The words own the characters that argv points into, so they must stay alive and unchanged
  // until parseOptions has returned.
  std::vector<std::string> words = {"deckrun", "--jobs=3", "--force", "7", "1-2"};
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  const deckrun::Options options = deckrun::parseOptions(int(argv.size()), argv.data(), 15);
  EXPECT_EQ(options.jobs, 3);
  EXPECT_TRUE(options.force);
  EXPECT_FALSE(options.slurm);
  // The numbers keep the order of the command line, with a range opened out in its place: 7, then
  // 1 and 2.
  EXPECT_EQ(options.deckNumbers, (std::vector<int>{7, 1, 2}));

  std::vector<std::string> slurm = {"deckrun",  "--slurm",  "--max-running", "4",
                                    "--sbatch", "--mem=1G", "--partition",   "p x"};
  argv.clear();
  for (std::string& word : slurm)
    argv.push_back(word.data());
  const deckrun::Options submit = deckrun::parseOptions(int(argv.size()), argv.data(), 15);
  // No --jobs was given, so the last argument of parseOptions, 15, is taken as the default.
  EXPECT_EQ(submit.jobs, 15);
  EXPECT_EQ(submit.slurmOptions.maxRunning, 4);
  // The word after --sbatch is its value even though it starts with dashes; it is not read as an
  // option of the runner.
  EXPECT_EQ(submit.slurmOptions.sbatchOptions, std::vector<std::string>{"--mem=1G"});
  EXPECT_EQ(submit.slurmOptions.partition, "p x");

  // The command line of an array's task, as its batch script writes it.
  std::vector<std::string> task = {"deckrun", "--slurm-task", "1", "0001.sh", "0002.bat"};
  argv.clear();
  for (std::string& word : task)
    argv.push_back(word.data());
  const deckrun::Options ofTask = deckrun::parseOptions(int(argv.size()), argv.data(), 15);
  EXPECT_EQ(ofTask.mode, deckrun::Options::Mode::slurmTask);
  EXPECT_EQ(ofTask.taskIndex, 1);
  ASSERT_EQ(ofTask.taskDecks.size(), 2u);
  // A task is given script names only, and the deck's number is read from the name: 0002.bat is
  // deck 2.
  EXPECT_EQ(ofTask.taskDecks[1].number, 2);
  EXPECT_EQ(ofTask.taskDecks[1].script, "0002.bat");
}

TEST(Options, UnusableCommandLinesAreRefused) {
  // Values out of range, absent or with trailing letters; an unknown option; options that do not
  // go together, such as --no-wait without --slurm, or --jobs with it, where --max-running is the
  // one to use; and tasks with no script or with a path in place of a plain script name.
  const std::vector<std::vector<std::string>> cases = {
      {"--jobs", "0"},
      {"--jobs"},
      {"--jobs", "2x"},
      {"--frobnicate"},
      {"--no-wait"},
      {"--slurm", "--jobs", "2"},
      {"--status", "3"},
      {"12-x"},
      {"--slurm-task", "3", "0001.sh"},
      {"--slurm-task", "0"},
      {"--slurm-task", "0", "../x.sh"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"deckrun"};
    words.insert(words.end(), c.begin(), c.end());
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    // A bad command line is a UsageError, a different type from the RunError of a bad run list.
    EXPECT_THROW(deckrun::parseOptions(int(argv.size()), argv.data(), 4), cli::UsageError)
        << words[1];
  }
}

} // namespace
