// deckrun under faults: links planted in its folder, FIFOs where files
// belong, a full disk, the runner killed or hung up on, run scripts that
// leave children behind. After each, nothing outside was followed or
// touched, no output under a final name is cut, and no process of a deck is
// left (looked up by its id).

#include "small_disk.h"
#include "study.h"
#include "workdir/deck_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace deckrun_testing {
namespace {

const std::string kStandin = MCNP_STANDIN_PATH;

std::string standinLine(int number) {
  const std::string deck = workdir::numberText(number);
  return kStandin + " i=" + deck + ".i o=" + deck + ".o\n";
}

// A process that has not ended (a zombie has).
bool alive(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

unsigned long long startTimeOf(pid_t pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int k = 3; k < 22 && fields >> field; ++k) {
  }
  unsigned long long start = 0;
  fields >> start;
  return start;
}

bool isLink(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool complete(int number) {
  struct stat info {};
  if (stat((workdir::numberText(number) + ".o").c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false; // a FIFO is not read here either
  const std::string output = readFile(workdir::numberText(number) + ".o");
  return contains(output, " run terminated when ") && contains(output, "computer time =");
}

// Every output under a final name is complete.
void expectNoCutOutput() {
  for (int number = 1; number <= 9; ++number)
    if (exists(workdir::numberText(number) + ".o")) {
      EXPECT_TRUE(complete(number)) << workdir::numberText(number) << ".o is cut";
    }
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(RunnerFaults, PlantedLinksAreRefusedAndNothingOutsideIsTouched) {
  const struct {
    const char* name;
    std::function<void()> plant;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* expected;
    bool secondDeckRuns;
  } cases[] = {
      {".deckrun itself",
       [] { symlink("victim", ".deckrun"); },
       {},
       {},
       "deckrun: .deckrun: is a symbolic link: refused",
       false},
      {"the lock",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim.txt", ".deckrun/lock");
       },
       {},
       {},
       "deckrun: .deckrun/lock: is a symbolic link",
       false},
      {"a scratch directory",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim", ".deckrun/0001");
       },
       {},
       {},
       "0001 not started: .deckrun/0001: is a symbolic link: refused",
       true},
      {"a run log",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim.txt", ".deckrun/0001.log");
       },
       {},
       {},
       "0001 not started: .deckrun/0001.log: is a symbolic link: refused",
       true},
      {"a running deck's record",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim.txt", ".deckrun/0001.pid");
       },
       {},
       {},
       "0001 not started: .deckrun/0001.pid: is a symbolic link: refused",
       true},
      {"the batch script's old temporary name",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim.txt", ".deckrun/slurm-array.sh.new");
       },
       {"--slurm"},
       {{"PATH", "/nonexistent"}},
       "deckrun: Slurm not found",
       false},
      {"the array record",
       [] {
         mkdir(".deckrun", 0755);
         symlink("../victim.txt", ".deckrun/slurm-array");
       },
       {"--status"},
       {},
       "deckrun: .deckrun/slurm-array: is a symbolic link: refused",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    writeStudy(2);
    mkdir("victim", 0755);
    writeFile("victim/keep", "keep\n");
    writeFile("victim.txt", "victim\n");
    c.plant();
    const ProgramRun run = runDeckrun(c.arguments, c.environment);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << run.out << run.err;
    EXPECT_LE(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(readFile("victim.txt"), "victim\n");
    EXPECT_EQ(readFile("victim/keep"), "keep\n");
    EXPECT_EQ(runCommand("ls -A victim").out, "keep\n");
    EXPECT_FALSE(exists("0001.o"));
    EXPECT_EQ(exists("0002.o"), c.secondDeckRuns);
    expectNoCutOutput();
  }
  // A planted link is left as it was, not removed through.
  WorkDir dir;
  writeStudy(1);
  writeFile("victim.txt", "victim\n");
  mkdir(".deckrun", 0755);
  symlink("../victim.txt", ".deckrun/0001");
  runDeckrun({});
  EXPECT_TRUE(isLink(".deckrun/0001"));
}

// A FIFO where the runner reads a file would leave it waiting for ever.
TEST(RunnerFaults, FifosAreRefusedWithoutWaiting) {
  const struct {
    const char* name;
    std::function<void()> plant;
    int status; // an unreadable run list is refused as a bad command is
    const char* expected;
    bool secondDeckDone;
  } cases[] = {
      {"the run list",
       [] {
         std::remove("sequence.dat");
         mkfifo("sequence.dat", 0644);
       },
       2, "deckrun: sequence.dat: a FIFO, not a regular file", false},
      // Never opened, never replaced: the deck is held back, the others run.
      {"an earlier output", [] { mkfifo("0001.o", 0644); }, 1,
       "0001 not started: 0001.o: a FIFO, not a regular file", true},
      {"the output a run leaves", [] { writeFile("0001.sh", "mkfifo 0001.o\n"); }, 1,
       "0001 failed: exit status 0 without a complete output 0001.o", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    writeStudy(2);
    c.plant();
    Deckrun deckrun({});
    const ProgramRun run = deckrun.wait(30);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << run.out << run.err;
    EXPECT_EQ(complete(2), c.secondDeckDone);
    EXPECT_FALSE(complete(1));
  }
}

TEST(RunnerFaults, FullDiskGivesTheCauseAndCutsNothing) {
  // The runner's lock takes one block, the copy of a deck four.
  const struct {
    const char* name;
    unsigned long freeBlocks;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* expected;
  } cases[] = {
      {"the lock", 0, {}, {}, "deckrun: .deckrun/lock: cannot be written: No space left on device"},
      {"a deck's scratch copy",
       1,
       {},
       {},
       "0001 not started: .deckrun/0001/0001.i: cannot be written: No space left on device"},
      {"the batch script",
       1,
       {"--slurm"},
       {{"PATH", "/nonexistent"}},
       "deckrun: .deckrun/slurm-array.sh: cannot be written: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    SmallDisk disk("2m");
    if (!disk.mounted()) {
      GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
    }
    writeStudy(2);
    leaveFreeBlocks(c.freeBlocks);
    // The runner's own output goes outside the full disk.
    const ProgramRun run = runDeckrun(c.arguments, c.environment, "..");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.expected)) << run.out << run.err;
    expectNoCutOutput();
    EXPECT_FALSE(exists("0001.o"));
    // No temporary file is left behind.
    EXPECT_EQ(
        runCommand("ls -A .deckrun | grep -v '^0001$' | grep -v '^0002$' | grep -v '^lock$'").out,
        "");
    EXPECT_EQ(runCommand("ls -A .deckrun/0001 2>/dev/null").out, "");
    std::remove("filler");
    disk.grow("8m");
    const ProgramRun again = runDeckrun({}, {}, "..");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(complete(1) && complete(2));
  }
}

// Killed (even by SIGKILL) or hung up on while decks run: every process of
// its decks ends with it; the next run brings back the output a deck had
// finished in its scratch directory and runs only the deck it had not, so
// no deck runs twice beside itself.
TEST(RunnerFaults, KilledRunLeavesNoProcessAndTheResumeRunsEachDeckOnce) {
  const struct {
    int signal;
    int status;
  } cases[] = {{SIGKILL, -1}, {SIGHUP, 129}, {SIGTERM, 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    WorkDir dir;
    writeStudy(3);
    const std::map<std::string, std::string> environment = {
        {"MCNP_STANDIN_LOG", dir.path() + "/runs.log"}};
    // Deck 1 finishes its output and goes on; deck 2 is killed mid-run.
    writeFile("0001.sh", standinLine(1) + "sleep 300\n");
    writeFile("0002.sh", "MCNP_STANDIN_SLEEP=300 " + standinLine(2));
    std::vector<int> processes;
    {
      Deckrun run({"--jobs", "3"}, environment);
      ASSERT_TRUE(waitFor(30, [] {
        return complete(3) && contains(readFile(".deckrun/0001/0001.o"), "computer time =") &&
               exists(".deckrun/0002/0002.o");
      })) << readFile("out.txt");
      processes = processesIn(dir.path());
      ASSERT_GE(processes.size(), 4u); // the runner, two keepers, their scripts ...
      run.signal(c.signal);
      EXPECT_EQ(run.wait(30).status, c.status);
    }
    EXPECT_TRUE(waitFor(10, [&] {
      return std::none_of(processes.begin(), processes.end(), alive);
    })) << "processes left";
    EXPECT_TRUE(processesIn(dir.path()).empty());
    expectNoCutOutput();

    writeFile("0001.sh", standinLine(1));
    writeFile("0002.sh", standinLine(2));
    const ProgramRun resumed = runDeckrun({}, environment);
    EXPECT_EQ(resumed.status, 0) << resumed.out << resumed.err;
    EXPECT_TRUE(contains(resumed.out, "0001: the complete output of an earlier run brought back"))
        << resumed.out;
    EXPECT_EQ(sorted(linesOf(readFile("runs.log"))),
              (std::vector<std::string>{"0001.o", "0002.o", "0003.o"}));
    EXPECT_TRUE(complete(1) && complete(2) && complete(3));
    EXPECT_EQ(readFile("0001.runtpe"), "restart file of 0001.i\n");
    EXPECT_FALSE(exists(".deckrun/0001"));
  }
}

// Children a run script leaves running, in its process group, in a session
// of their own or orphaned, end with their deck, while the runner goes on
// with the others; so do those of a deck whose keeper was killed.
TEST(RunnerFaults, BackgroundChildrenDoNotOutliveTheirDeck) {
  WorkDir dir;
  writeStudy(3);
  writeFile("0001.sh", "sleep 300 & echo $! > group.pid\n"
                       "setsid sleep 300 & echo $! > session.pid\n"
                       "(sleep 300 & echo $! > orphan.pid)\n" +
                           standinLine(1));
  writeFile("0002.sh", "sleep 300 & echo $! > child.pid\nsleep 300\n");
  // Deck 3 runs until the test lets it end.
  writeFile("0003.sh", "while [ ! -e ../../release ]; do sleep 0.05; done\n" + standinLine(3));
  Deckrun run({"--jobs", "3"});
  ASSERT_TRUE(waitFor(20, [] { return complete(1) && exists(".deckrun/0002/child.pid"); }));
  std::vector<pid_t> children;
  for (const char* file : {"0001.group.pid", "0001.session.pid", "0001.orphan.pid"})
    children.push_back(std::atoi(readFile(file).c_str()));
  EXPECT_TRUE(waitFor(2, [&] { return std::none_of(children.begin(), children.end(), alive); }));
  EXPECT_TRUE(run.running()) << "deck 3 runs on";

  // Deck 2's keeper killed: what it kept comes to the runner, which kills it.
  const pid_t keeper = std::atoi(readFile(".deckrun/0002.pid").c_str());
  const pid_t child = std::atoi(readFile(".deckrun/0002/child.pid").c_str());
  ASSERT_GT(keeper, 0);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(alive(child));
  kill(keeper, SIGKILL);
  EXPECT_TRUE(waitFor(5, [&] { return !alive(child); }));
  writeFile("release", "");

  const ProgramRun ended = run.wait(30);
  EXPECT_EQ(ended.status, 1) << ended.out << ended.err;
  EXPECT_TRUE(contains(ended.out, "0002 failed: killed by signal 9")) << ended.out;
  EXPECT_TRUE(complete(3));
  EXPECT_TRUE(waitFor(5, [&] { return processesIn(dir.path()).empty(); }));
}

// A deck whose earlier run still has a process alive (its runner killed
// with everything it started, say) is not started beside it.
TEST(RunnerFaults, ADeckWhoseEarlierRunLivesIsNotStartedAgain) {
  WorkDir dir;
  writeStudy(2);
  const std::string log = dir.path() + "/runs.log";
  mkdir(".deckrun", 0755);
  const pid_t earlier = fork();
  if (earlier == 0) {
    setpgid(0, 0);
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(earlier, earlier);
  ASSERT_TRUE(waitFor(5, [&] { return startTimeOf(earlier) > 0; }));
  writeFile(".deckrun/0001.pid", std::to_string(earlier) + " " +
                                     std::to_string(startTimeOf(earlier)) + " " +
                                     readFile("/proc/sys/kernel/random/boot_id"));

  const ProgramRun held = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(held.status, 1) << held.out << held.err;
  EXPECT_TRUE(contains(held.out, "0001 not started: an earlier run of 0001 is still going "
                                 "(process group " +
                                     std::to_string(earlier)))
      << held.out;
  EXPECT_EQ(linesOf(readFile(log)), std::vector<std::string>{"0002.o"});

  kill(earlier, SIGKILL);
  waitpid(earlier, nullptr, 0);
  const ProgramRun after = runDeckrun({}, {{"MCNP_STANDIN_LOG", log}});
  EXPECT_EQ(after.status, 0) << after.out << after.err;
  EXPECT_TRUE(complete(1));
}

// The record of a running deck is not synced, so a crash of the machine can
// leave it empty: such a record names no process and the deck runs. A
// record with other bytes than a record's is still refused.
TEST(RunnerFaults, ARecordLeftEmptyByACrashNamesNoProcess) {
  const struct {
    const char* record;
    int status;
    const char* said;
  } cases[] = {
      {"", 0, "0001 done"},
      {"not a record\n", 1, ".deckrun/0001.pid: is not a record of a running deck: refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    WorkDir dir;
    writeStudy(1);
    mkdir(".deckrun", 0755);
    writeFile(".deckrun/0001.pid", c.record);
    const ProgramRun run = runDeckrun({}, {});
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(contains(run.out + run.err, c.said)) << run.out << run.err;
    EXPECT_EQ(complete(1), c.status == 0);
  }
}

// A split deck's parts are merged only when each is its share of this
// deck: another deck's part (of another source position), a whole run, a
// part twice, a part that ran fewer histories, a MCTAL file of another part
// are each refused naming the part and the deck, and no NNNN.o is written.
TEST(RunnerFaults, SplitPartsNotOfTheDeckOrNotItsShareAreNotMerged) {
  const struct {
    const char* name;
    std::function<void()> plant;
    std::string expected;
  } cases[] = {
      {"a part of the deck at another position",
       [] { writeFile("0001.2.o", readFile("0002.2.o")); },
       "0001.2.o: its input (echoed at its top) is not that of 0001.i: a part of another deck, "
       "nothing merged"},
      {"a whole run as a part",
       [] { ASSERT_EQ(std::system((kStandin + " i=0001.i o=0001.2.o >/dev/null").c_str()), 0); },
       "0001.2.o: its histories 1 to 1000000 are not part 2 of 3 of 0001.i (histories 333335 to "
       "666667), nothing merged"},
      {"a part counted twice", [] { writeFile("0001.2.o", readFile("0001.1.o")); },
       "0001.2.o: its histories 1 to 333334 are not part 2 of 3 of 0001.i (histories 333335 to "
       "666667), nothing merged"},
      {"a part short of its share",
       [] {
         std::string part = readFile("0001.3.o");
         const std::string done = "run terminated when      333333";
         ASSERT_NE(part.find(done), std::string::npos);
         part.replace(part.find(done), done.size(), "run terminated when        1000");
         writeFile("0001.3.o", part);
       },
       "0001.3.o: it ran 1000 histories, not the 333333 of part 3 of 3 of 0001.i (histories "
       "666668 to 1000000), nothing merged"},
      {"a MCTAL file of another part", [] { writeFile("0001.2.mctal", readFile("0001.1.mctal")); },
       "0001.2.mctal:1: its 333334 histories are not the output's 333333: not the MCTAL file of "
       "0001.2.o"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkDir dir;
    writeStudy(2);
    for (const char* deck : {"0001.i", "0002.i"})
      writeFile(deck, readFile(deck) + "prdmp j j 1\n");
    ASSERT_EQ(runDeckrun({"--split", "3"}).status, 0);
    ASSERT_TRUE(exists("0001.1.mctal"));
    std::remove("0001.o");
    std::remove("0001.mctal");
    c.plant();
    const ProgramRun run = runDeckrun({"--split", "3"});
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, "0001 failed: the merge of its 3 parts: " + c.expected))
        << run.out;
    EXPECT_FALSE(exists("0001.o"));
    EXPECT_FALSE(exists("0001.mctal"));
    EXPECT_TRUE(complete(2));
  }
}

} // namespace
} // namespace deckrun_testing
