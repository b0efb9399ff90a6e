// Which decks a run takes, and the command line that names them.

#include "deck_selection.h"
#include "options.h"
#include "run_error.h"
#include "run_plan.h"
#include "work_dir.h"

#include "deck/phantommaker.h"
#include "deck/world_box.h"
#include "parameter_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

using deckrun::Deck;

std::vector<int> numbersOf(const std::vector<Deck>& decks) {
  std::vector<int> numbers;
  for (const Deck& deck : decks)
    numbers.push_back(deck.number);
  return numbers;
}

TEST(DeckNumbers, NumbersAndRangesInTheOrderGivenEachOnce) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<int> expected;
  } cases[] = {
      {{"12"}, {12}},
      {{"0012", "3-5"}, {12, 3, 4, 5}},
      {{"4-6", "5", "1001"}, {4, 5, 6, 1001}},
      {{"7-7"}, {7}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deckrun::deckNumbersOf(c.arguments), c.expected) << c.arguments[0];
}

TEST(DeckNumbers, AnythingElseIsRefusedNamingTheArgument) {
  for (const char* bad :
       {"0", "1002", "5-3", "-4", "4-", "x", "../0001", "00001", "1e3", "3-5-7", "12 ", ""}) {
    try {
      deckrun::deckNumbersOf({bad});
      ADD_FAILURE() << "accepted '" << bad << "'";
    } catch (const deckrun::RunError& error) {
      EXPECT_NE(std::string(error.what()).find(std::string("'") + bad + "'"), std::string::npos)
          << error.what();
    }
  }
}

TEST(RunList, NamesTheScriptsInOrderWithTheirPadding) {
  WorkDir dir;
  const std::string pad(252, ' ');
  writeFile("sequence.dat", " 0002.sh" + pad + "\n 0001.bat" + std::string(251, ' ') + "\n\n");
  const std::vector<Deck> decks = deckrun::decksOfRunList("sequence.dat");
  ASSERT_EQ(decks.size(), 2u);
  EXPECT_EQ(decks[0].number, 2);
  EXPECT_EQ(decks[0].script, "0002.sh");
  EXPECT_EQ(decks[1].number, 1);
  EXPECT_EQ(decks[1].script, "0001.bat");
}

TEST(RunList, MissingEmptyOrForeignListIsRefusedNamingFileAndLine) {
  const struct {
    const char* content; // nullptr: no file
    const char* expected;
  } cases[] = {
      {nullptr, "sequence.dat: no run list"},
      {"", "sequence.dat: the run list names no decks"},
      {" 0001.sh\n ../../etc/passwd\n", "sequence.dat: line 2: '../../etc/passwd'"},
      {" 0001.exe\n", "sequence.dat: line 1:"},
      {" 5.sh\n", "sequence.dat: line 1:"},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    if (c.content)
      writeFile("sequence.dat", c.content);
    try {
      deckrun::decksOfRunList("sequence.dat");
      ADD_FAILURE() << "accepted " << (c.content ? c.content : "no file");
    } catch (const deckrun::RunError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << error.what();
    }
  }
}

TEST(RunScript, ListedScriptFirstThenShellScriptThenParallelScript) {
  WorkDir dir;
  writeFile("0001.sh", "");
  writeFile("0001.bat", "");
  writeFile("0002.bat", "");
  writeFile("0003.sh", "");
  writeFile("0003.bat", "");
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
  writeDecks(2);
  const std::string complete = " run terminated when 10 particle histories were done.\n"
                               " computer time = 0.1 minutes\n";
  writeFile("sequence.dat",
            " 0001.sh\n 0002.sh\n 0003.sh\n 0004.sh\n 0002.sh\n 0005.sh\n 0006.sh\n");
  writeFile("0001.o", complete);
  writeFile("0002.o", " run terminated when 10 particle histories were done.\n");
  writeFile("0003.i", "title\n");
  writeFile("0004.sh", "");
  writeFile("0005.i", "title\n1 0 -1 imp:p=1\n\n1 zz 3\n\nmode p\n");
  writeFile("0005.sh", "");
  writeFile("0006.i", "not a deck\n");
  writeFile("0006.sh", "");
  writeFile("0006.o", complete);

  const deckrun::RunPlan plan = deckrun::planRun({}, false);
  EXPECT_EQ(plan.alreadyDone, 2);
  EXPECT_EQ(numbersOf(plan.toRun), std::vector<int>{2});
  ASSERT_EQ(plan.notStarted.size(), 3u);
  EXPECT_EQ(plan.notStarted[0].reason, "no run script 0003.sh");
  EXPECT_EQ(plan.notStarted[1].reason, "no deck 0004.i");
  EXPECT_EQ(plan.notStarted[2].reason.rfind("geometry check: 0005.i:", 0), 0u)
      << plan.notStarted[2].reason;

  // Forced, a done deck is planned again, and checked again.
  const deckrun::RunPlan forced = deckrun::planRun({6}, true);
  EXPECT_EQ(forced.alreadyDone, 0);
  ASSERT_EQ(forced.notStarted.size(), 1u);
  EXPECT_EQ(forced.notStarted[0].reason.rfind("geometry check: 0006.i", 0), 0u)
      << forced.notStarted[0].reason;
}

TEST(Options, ValuesAndDefaults) {
  std::vector<std::string> words = {"deckrun", "--jobs=3", "--force", "7", "1-2"};
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  const deckrun::Options options = deckrun::parseOptions(int(argv.size()), argv.data(), 15);
  EXPECT_EQ(options.jobs, 3);
  EXPECT_TRUE(options.force);
  EXPECT_FALSE(options.slurm);
  EXPECT_EQ(options.deckNumbers, (std::vector<int>{7, 1, 2}));

  std::vector<std::string> slurm = {"deckrun",  "--slurm",  "--max-running", "4",
                                    "--sbatch", "--mem=1G", "--partition",   "p x"};
  argv.clear();
  for (std::string& word : slurm)
    argv.push_back(word.data());
  const deckrun::Options submit = deckrun::parseOptions(int(argv.size()), argv.data(), 15);
  EXPECT_EQ(submit.jobs, 15);
  EXPECT_EQ(submit.slurmOptions.maxRunning, 4);
  EXPECT_EQ(submit.slurmOptions.sbatchOptions, std::vector<std::string>{"--mem=1G"});
  EXPECT_EQ(submit.slurmOptions.partition, "p x");
}

TEST(Options, UnusableCommandLinesAreRefused) {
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
    EXPECT_THROW(deckrun::parseOptions(int(argv.size()), argv.data(), 4), deckrun::UsageProblem)
        << words[1];
  }
}

} // namespace
