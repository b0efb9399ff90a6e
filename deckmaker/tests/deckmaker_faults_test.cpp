// deckmaker under faults: killed at any moment, a full disk, links planted
// under the names it writes, and two runs in one directory at once. After
// each, every file under a final name is complete, and the next run numbers
// its decks after the last one on disk.

#include "parameter_set.h"
#include "program_run.h"
#include "small_disk.h"
#include "test_seed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::exists;
using testing_support::leaveFreeBlocks;
using testing_support::linesOf;
using testing_support::ParameterChanges;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::SmallDisk;
using testing_support::testSeed;
using testing_support::WorkDir;
using testing_support::writeFile;
using testing_support::writeParameters;

namespace {

const char* const kEarlierList = " 0009.sh\n";
const char* const kEarlierChain = "./0009.sh &&\necho run done!\n";

// A path of n points, all clear of the phantom.
ParameterChanges path(int n) {
  std::string x, y;
  for (int i = 0; i < n; ++i) {
    x += std::to_string(-100 - i % 300) + "\n";
    y += std::to_string(i % 50) + "\n";
  }
  return {{"n.tmp", std::to_string(n)}, {"x.tmp", x}, {"y.tmp", y}};
}

std::string numberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

// Names in the current directory, "." and ".." left out.
std::vector<std::string> entries() {
  std::vector<std::string> names;
  DIR* listing = opendir(".");
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  }
  closedir(listing);
  return names;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The highest deck number present, after checking that every deck and run
// script under its final name is complete and that the lists are either
// the earlier ones or complete.
int checkCompleteFiles() {
  int highest = 0;
  for (const std::string& name : entries()) {
    if (name.size() == 6 && endsWith(name, ".i")) {
      const std::string deck = readFile(name);
      EXPECT_EQ(deck.rfind("c Quorvelin - Adult male\n", 0), 0u) << name;
      EXPECT_TRUE(endsWith(deck, "\nnps   1000000\n")) << name << " is cut: " << deck.size();
      highest = std::max(highest, std::stoi(name.substr(0, 4)));
    }
    if (name.size() == 7 && endsWith(name, ".sh")) {
      const std::string number = name.substr(0, 4);
      EXPECT_EQ(readFile(name), "/bin/mcnp5 i=" + number + ".i o=" + number + ".o\n") << name;
    }
  }
  const std::string list = readFile("sequence.dat");
  const std::string chain = readFile("fullrun.sh");
  if (list != kEarlierList) {
    const std::size_t lines = linesOf(list).size();
    EXPECT_EQ(list.size(), lines * 258) << "sequence.dat is cut";
    EXPECT_TRUE(endsWith(chain, "echo run done!\n")) << chain;
    EXPECT_EQ(linesOf(chain).size(), lines + 1);
  } else {
    EXPECT_EQ(chain, kEarlierChain);
  }
  if (exists("runs.tsv")) {
    const std::string record = readFile("runs.tsv");
    EXPECT_TRUE(endsWith(record, "\n"));
    for (const std::string& row : linesOf(record)) {
      EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 11) << row;
    }
  }
  return highest;
}

// A run of two positions numbers after `highest` and lists only its decks.
void checkNextRunNumbersAfter(int highest) {
  writeParameters(path(2));
  const ProgramRun run = testing_support::runCommand("'" DECKMAKER_PATH "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string first = numberText(highest + 1), second = numberText(highest + 2);
  EXPECT_EQ(readFile("fullrun.sh"),
            "./" + first + ".sh &&\n./" + second + ".sh &&\necho run done!\n");
  EXPECT_FALSE(exists(numberText(highest + 3) + ".i"));
}

// Starts deckmaker in the current directory with its output to files.
pid_t startDeckmaker(const std::string& outFile) {
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    execl(DECKMAKER_PATH, DECKMAKER_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

int waitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(Faults, KilledAtRandomMomentsLeavesOnlyCompleteFiles) {
  WorkDir dir;
  writeFile("sequence.dat", kEarlierList);
  writeFile("fullrun.sh", kEarlierChain);
  const unsigned seed = testSeed();
  std::mt19937 random(seed);
  // Counted from the moment the round's first deck appears (the checks
  // before it take a while): most kills land while the other decks are
  // written (a few milliseconds for 100), some during the display of the
  // run scripts.
  std::uniform_int_distribution<int> writing(0, 15000), showing(20000, 1500000);
  const int signals[] = {SIGKILL, SIGINT, SIGTERM, SIGHUP};
  int highest = 0;
  for (int round = 0; round < 8; ++round) {
    writeParameters(path(100));
    const int delay = round % 4 == 3 ? showing(random) : writing(random);
    const std::string firstDeck = numberText(highest + 1) + ".i";
    const pid_t child = startDeckmaker("out.txt");
    while (!exists(firstDeck) && waitpid(child, nullptr, WNOHANG) == 0) {
      usleep(100);
    }
    usleep(static_cast<useconds_t>(delay));
    kill(child, signals[round % 4]);
    waitFor(child);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed " +
                 std::to_string(delay) + " us after its first deck");
    highest = checkCompleteFiles();
  }
  checkNextRunNumbersAfter(highest);
}

TEST(Faults, FullDiskStopsWithOneLineAndLeavesOnlyCompleteFiles) {
  WorkDir dir;
  // A deck takes 4 blocks of 4 KiB and its run script 1; the list of 10
  // scripts takes 1.
  const struct {
    const char* name;
    unsigned long freeBlocks; // after the parameter files and earlier lists
    const char* namedFile;    // what the diagnostic names
    int decksWritten;
  } cases[] = {{"while_writing_decks", 22, "0005.i: ", 4},
               {"while_writing_lists", 50, "sequence.dat: ", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallDisk disk("2m");
    if (!disk.mounted()) {
      GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
    }
    writeParameters(path(10));
    writeFile("sequence.dat", kEarlierList);
    writeFile("fullrun.sh", kEarlierChain);
    leaveFreeBlocks(c.freeBlocks);
    // The program's output goes outside the full disk.
    const int status = std::system("'" DECKMAKER_PATH "' >../out.txt 2>../err.txt");
    const std::string err = readFile("../err.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(readFile("../out.txt"), "");
    const std::vector<std::string> lines = linesOf(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_NE(lines[0].find(c.namedFile), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    EXPECT_EQ(checkCompleteFiles(), c.decksWritten);
    EXPECT_EQ(readFile("sequence.dat"), kEarlierList);
    EXPECT_FALSE(exists("runs.tsv"));
    for (const std::string& name : entries()) {
      EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    }
    std::remove("filler");
    disk.grow("4m");
    checkNextRunNumbersAfter(c.decksWritten);
  }
}

TEST(Faults, PlantedLinksAreNeverFollowed) {
  WorkDir dir;
  writeParameters(path(2));
  writeFile("victim", "victim\n");
  for (const char* name : {"0001.sh", "sequence.dat", "fullrun.sh", "0002.i"}) {
    ASSERT_EQ(symlink("victim", name), 0) << name;
  }
  const ProgramRun run = testing_support::runCommand("'" DECKMAKER_PATH "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile("victim"), "victim\n");
  // The deck name held by the link counts as taken.
  EXPECT_EQ(readFile("fullrun.sh"), "./0001.sh &&\n./0003.sh &&\necho run done!\n");
  EXPECT_EQ(readFile("0001.sh"), "/bin/mcnp5 i=0001.i o=0001.o\n");
  for (const char* name : {"0001.sh", "sequence.dat", "fullrun.sh"}) {
    struct stat info {};
    ASSERT_EQ(lstat(name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name << " is still a link";
  }

  // The run record is added to, so a link there stops the run before it
  // writes anything.
  ASSERT_EQ(std::remove("runs.tsv"), 0);
  ASSERT_EQ(symlink("victim", "runs.tsv"), 0);
  const ProgramRun refused = testing_support::runCommand("'" DECKMAKER_PATH "'");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.rfind("deckmaker: runs.tsv: ", 0), 0u) << refused.err;
  EXPECT_EQ(readFile("victim"), "victim\n");
  EXPECT_FALSE(exists("0004.i"));
}

TEST(Faults, TwoRunsSecondsApartEachShowTheirOwnScripts) {
  WorkDir dir;
  writeParameters(path(3));
  const pid_t first = startDeckmaker("first.txt");
  // Once the first run shows its first script, its decks are written; the
  // second starts while it is still showing them (a pause before each).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  const auto ended = [first] { // looked at, not reaped
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(first), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid != 0;
  };
  while (readFile("first.txt").empty() && !ended() && std::chrono::steady_clock::now() < deadline) {
    usleep(10000);
  }
  const pid_t second = startDeckmaker("second.txt");
  const int firstStatus = waitFor(first);
  const int secondStatus = waitFor(second);
  EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0) << readFile("first.txt");
  EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0) << readFile("second.txt");
  const auto shown = [](int from) {
    std::string text;
    for (int number = from; number < from + 3; ++number) {
      text += "/bin/mcnp5 i=" + numberText(number) + ".i o=" + numberText(number) + ".o\n";
    }
    return text;
  };
  EXPECT_EQ(readFile("first.txt"), shown(1));
  EXPECT_EQ(readFile("second.txt"), shown(4));
  EXPECT_EQ(checkCompleteFiles(), 6);
  // The lists are the second run's, whole; the shell can read the chain.
  EXPECT_EQ(readFile("fullrun.sh"), "./0004.sh &&\n./0005.sh &&\n./0006.sh &&\necho run done!\n");
  EXPECT_EQ(std::system("sh -n fullrun.sh"), 0);
  EXPECT_EQ(linesOf(readFile("runs.tsv")).size(), 7u);
}

} // namespace
