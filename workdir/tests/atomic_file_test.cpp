// The atomic writer under faults: a full disk, a kill in the middle, links
// and folders planted under the names it writes. After each, the final name
// holds either what it had or the whole new text, and no temporary file is
// left (but by a killed writer).

#include "workdir/atomic_file.h"
#include "workdir/file_error.h"

#include "error_of.h"
#include "small_disk.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing_support::exists;
using testing_support::readFile;
using testing_support::SmallDisk;
using testing_support::WorkDir;
using testing_support::writeFile;
using workdir_testing::errorOf;

namespace {

// Names in a directory, "." and ".." left out.
std::vector<std::string> entries(const std::string& directory = ".") {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  closedir(listing);
  // readdir gives names in no fixed order, and the tests compare with a written list.
  std::sort(names.begin(), names.end());
  return names;
}

// lstat looks at the name itself, while stat would follow the link and report its target.
bool isLink(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// What stands under the final name before the write.
enum class Planted { nothing, file, linkToFile, danglingLink, linkToFolder };

// Each case plants something under doses.csv, writes, and checks the final name and its
// surroundings. A writer that opened the final name in place would follow a link and change victim
// or create missing.
TEST(AtomicFile, ReplacesWhateverStandsThereButNeverWritesThroughALink) {
  const struct {
    Planted planted;
    const char* what;
  } cases[] = {
      {Planted::nothing, "a new name"},
      {Planted::file, "an earlier file"},
      {Planted::linkToFile, "a link to a victim file"},
      {Planted::danglingLink, "a link to a missing file"},
      {Planted::linkToFolder, "a link to a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    // Both targets are made in every case, so one expected listing serves all five.
    writeFile("victim", "victim\n");
    mkdir("folder", 0755);
    switch (c.planted) {
    case Planted::nothing:
      break;
    case Planted::file:
      writeFile("doses.csv", "old\n");
      break;
    case Planted::linkToFile:
      symlink("victim", "doses.csv");
      break;
    case Planted::danglingLink:
      // Opening this name with O_CREAT would make missing appear, which is looked for below.
      symlink("missing", "doses.csv");
      break;
    case Planted::linkToFolder:
      symlink("folder", "doses.csv");
      break;
    }
    const std::string text(300000, 'x');
    workdir::writeFileAtomically("doses.csv", text);
    // The link itself has to go, and a regular file with the whole text takes its name.
    EXPECT_FALSE(isLink("doses.csv"));
    EXPECT_EQ(readFile("doses.csv"), text);
    EXPECT_EQ(readFile("victim"), "victim\n");
    EXPECT_FALSE(exists("missing"));
    EXPECT_TRUE(entries("folder").empty());
    // The full listing also shows that no temporary file stayed behind.
    EXPECT_EQ(entries(), (std::vector<std::string>{"doses.csv", "folder", "victim"}));
  }
}

// A taken name is reported by false, not by an exception. A dangling link counts as taken too,
// although nothing stands behind it.
TEST(AtomicFile, CreatingNeverReplacesAnything) {
  for (const Planted planted : {Planted::file, Planted::linkToFile, Planted::danglingLink}) {
    WorkDir dir;
    writeFile("victim", "victim\n");
    if (planted == Planted::file)
      writeFile("0001.i", "old deck\n");
    else
      symlink(planted == Planted::linkToFile ? "victim" : "missing", "0001.i");
    EXPECT_FALSE(workdir::createFileAtomically("0001.i", "new deck\n"));
    EXPECT_EQ(readFile("victim"), "victim\n");
    EXPECT_FALSE(exists("missing"));
    // Only victim and the planted name, so the refused text has left no temporary file.
    EXPECT_EQ(entries().size(), 2u);
  }
  WorkDir dir;
  EXPECT_TRUE(workdir::createFileAtomically("0001.i", "new deck\n"));
  EXPECT_EQ(readFile("0001.i"), "new deck\n");
  // One text tried under one name after another.
  workdir::AtomicFile deck("0002.i");
  deck.write("deck\n");
  // The name is taken after the object was made, so a test at the start would miss it. The commit
  // itself has to notice.
  writeFile("0002.i", "taken\n");
  EXPECT_FALSE(deck.commitIfAbsent());
  // A refused commit keeps the written text, so the same object can go on to the next name without
  // writing again.
  EXPECT_TRUE(deck.commitIfAbsent("0003.i"));
  EXPECT_EQ(readFile("0003.i"), "deck\n");
  EXPECT_EQ(readFile("0002.i"), "taken\n");
}

// Each case makes a path that cannot be written, then compares the start of the message and the
// listing before and after.
TEST(AtomicFile, RefusalsNameTheFileAndLeaveEverythingAsItWas) {
  const struct {
    const char* what;
    std::function<void()> prepare;
    const char* path;
    const char* error; // the start of the message
  } cases[] = {
      {"a folder under the final name", [] { mkdir("doses.csv", 0755); }, "doses.csv",
       "doses.csv: cannot be replaced: Is a directory"},
      {"the folder part a link", [] { mkdir("elsewhere", 0755), symlink("elsewhere", ".deckrun"); },
       ".deckrun/slurm-array.sh", ".deckrun/slurm-array.sh: .deckrun is not a folder"},
      {"the folder part missing", [] {}, ".deckrun/slurm-array.sh",
       ".deckrun/slurm-array.sh: cannot be written: .deckrun: No such file or directory"},
      {"no name", [] {}, "folder/", "folder/: is not a file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    c.prepare();
    // Listed after prepare, so that the planted folders and links belong to the expected state.
    const std::vector<std::string> before = entries();
    const std::string error = errorOf([&] { workdir::writeFileAtomically(c.path, "text\n"); });
    // rfind from position 0 can match only at the start, so whatever follows the given text in the
    // message is left open.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(entries(), before);
    // Only the link case makes this folder. A writer that followed .deckrun would have left the
    // script or a temporary file in it.
    if (exists("elsewhere")) {
      EXPECT_TRUE(entries("elsewhere").empty());
    }
  }
}

// A folder is refused ahead of any write. A regular file, a dangling link and a free name pass,
// which agrees with what the replacing write above accepts.
TEST(AtomicFile, WhatCanBeReplacedIsKnownBeforeAnythingIsWritten) {
  WorkDir dir;
  mkdir("sequence.dat", 0755);
  writeFile("fullrun.sh", "");
  symlink("missing", "runs.tsv");
  EXPECT_EQ(errorOf([] { workdir::checkReplaceable("sequence.dat"); }),
            "sequence.dat: is not a regular file and cannot be replaced");
  for (const char* name : {"fullrun.sh", "runs.tsv", "absent"})
    EXPECT_EQ(errorOf([&] { workdir::checkReplaceable(name); }), "") << name;
}

// Even with the sync put off, both files must stand whole under their final names. The test sees
// names, contents and errors, but not whether the data has reached the disk.
TEST(AtomicFile, FilesSyncedLaterByTheirFolder) {
  WorkDir dir;
  EXPECT_TRUE(workdir::createFileAtomically("0001.i", "deck\n", workdir::Sync::later));
  workdir::writeFileAtomically("0001.sh", "script\n", workdir::Sync::later);
  EXPECT_EQ(errorOf([] { workdir::syncFolder("."); }), "");
  EXPECT_EQ(readFile("0001.i"), "deck\n");
  EXPECT_EQ(entries(), (std::vector<std::string>{"0001.i", "0001.sh"}));
  EXPECT_EQ(errorOf([] { workdir::syncFolder("missing"); }),
            "missing: cannot be synced: No such file or directory");
}

// The inner block ends without a commit, so the destructor has to drop the temporary file and
// leave the earlier one alone.
TEST(AtomicFile, AnUnwrittenFileGoesWithItsObject) {
  WorkDir dir;
  writeFile("doses.csv", "old\n");
  {
    workdir::AtomicFile file("doses.csv");
    file.write("half of it");
  }
  EXPECT_EQ(readFile("doses.csv"), "old\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"doses.csv"});
}

// A text of 2 MiB cannot fit on a disk of 1 MiB, so the write fails. The earlier file must
// survive, and the unfinished temporary file must go, or it would keep the disk full.
TEST(AtomicFile, FullDiskNamesTheReasonAndKeepsTheEarlierFile) {
  WorkDir dir;
  SmallDisk disk("1m");
  if (!disk.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
  writeFile("doses.csv", "old\n");
  const std::string error =
      errorOf([] { workdir::writeFileAtomically("doses.csv", std::string(2 << 20, 'x')); });
  EXPECT_EQ(error, "doses.csv: cannot be written: No space left on device");
  EXPECT_EQ(readFile("doses.csv"), "old\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"doses.csv"});
  // With room again, the same write goes through.
  disk.grow("4m");
  workdir::writeFileAtomically("doses.csv", std::string(2 << 20, 'x'));
  EXPECT_EQ(readFile("doses.csv").size(), std::size_t{2} << 20);
}

// A child writes 4 MiB in 1024 pieces and is killed after 0 to 30 ms, be it before, during or
// after the commit. SIGKILL cannot be caught, so no destructor runs, and only the order of the
// writer's own steps protects the final name.
TEST(AtomicFile, KilledAtRandomMomentsLeavesTheOldOrTheWholeNewFile) {
  WorkDir dir;
  const std::string old = "old\n";
  const std::string text(4 << 20, 'n');
  // A fixed seed repeats the delays, though the step they hit still varies with the machine.
  std::mt19937 random(20261226);
  for (int round = 0; round < 20; ++round) {
    // The round before may have left the new text here, so the old one is put back.
    writeFile("doses.csv", old);
    const pid_t child = fork();
    if (child == 0) {
      workdir::AtomicFile file("doses.csv");
      for (std::size_t at = 0; at < text.size(); at += 4096)
        file.write(std::string_view(text).substr(at, 4096));
      file.commit();
      // Ends the child without running the destructors and exit handlers it copied from the
      // parent, such as that of dir.
      _exit(0);
    }
    usleep(std::uniform_int_distribution<int>(0, 30000)(random));
    // A child that has already finished keeps its PID until waitpid, so a late kill cannot reach
    // another process.
    kill(child, SIGKILL);
    int status = 0;
    // The child must be gone before the file is read, or a commit could fall between the checks.
    waitpid(child, &status, 0);
    const std::string now = readFile("doses.csv");
    SCOPED_TRACE("round " + std::to_string(round));
    // A failure prints the length only, not megabytes of text.
    EXPECT_TRUE(now == old || now == text) << now.size();
    // Only the killed writer's hidden temporary file may be left.
    for (const std::string& name : entries())
      if (name != "doses.csv") {
        // The name carries the writer's PID, so a leftover of any other process fails here.
        EXPECT_EQ(name.rfind(".doses.csv." + std::to_string(child) + ".", 0), 0u) << name;
        // Removed so that the next round finds only what its own child leaves.
        unlink(name.c_str());
      }
  }
}

} // namespace
