// Writing the picked path: x.tmp, y.tmp and n.tmp.

#include "path_files.h"
#include "record_rule.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using pathpicker::Cursor;
using pathpicker::LabelTexts;
using pathpicker::PathFiles;
using pathpicker::recordAttempt;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

void writeStalePath() {
  writeFile("x.tmp", "-100\n-140\n");
  writeFile("y.tmp", "0\n0\n");
  writeFile("n.tmp", "2\n");
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PathFiles, StartEmptiesTheCoordinatesAndWritesACountOfZero) {
  WorkDir dir;
  writeStalePath();
  std::ostringstream diagnostics;
  {
    PathFiles path(diagnostics);
    EXPECT_TRUE(path.isOpen());
  }
  EXPECT_EQ(readFile("x.tmp"), "");
  EXPECT_EQ(readFile("y.tmp"), "");
  EXPECT_EQ(readFile("n.tmp"), "0\n");
  EXPECT_EQ(diagnostics.str(), "");
}

// The lines must be on disk as soon as a point is accepted, while the files
// are still open, so that a killed run keeps every accepted point.
TEST(PathFiles, EachPointIsOnDiskAtOnceWithoutBlanksAndCounted) {
  WorkDir dir;
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  path.add({100, 0});
  EXPECT_EQ(readFile("x.tmp"), "100\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n");
  EXPECT_EQ(readFile("n.tmp"), "1\n");
  path.add({-150, -249});
  path.add({450, -450});
  EXPECT_EQ(readFile("x.tmp"), "100\n-150\n450\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n-249\n-450\n");
  EXPECT_EQ(readFile("n.tmp"), "3\n");
  EXPECT_EQ(path.count(), 3);
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(PathFiles, ThreeAcceptedPointsAndARefusedOneGiveThreeLines) {
  WorkDir dir;
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  LabelTexts labels;
  const Cursor attempts[] = {{550, 450}, {300, 699}, {450, 100}, {460, 450}};
  for (Cursor cursor : attempts) {
    if (const auto point = recordAttempt(cursor, 5, labels)) {
      path.add(*point);
    }
  }
  EXPECT_EQ(readFile("x.tmp"), "100\n-150\n0\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n-249\n350\n");
  EXPECT_EQ(readFile("n.tmp"), "3\n");
}

// A directory in the way makes a file impossible to open for writing.
TEST(PathFiles, CoordinateFileThatCannotBeOpenedIsNamedAndLeavesTheCountAlone) {
  for (const char* blocked : {"x.tmp", "y.tmp"}) {
    WorkDir dir;
    writeFile("n.tmp", "2\n");
    ASSERT_EQ(mkdir(blocked, 0755), 0);
    std::ostringstream diagnostics;
    PathFiles path(diagnostics);
    EXPECT_FALSE(path.isOpen()) << blocked;
    EXPECT_TRUE(contains(diagnostics.str(), blocked)) << diagnostics.str();
    EXPECT_EQ(readFile("n.tmp"), "2\n") << blocked;
  }
}

TEST(PathFiles, CountFileThatCannotBeOpenedKeepsThePointAndIsTriedAgain) {
  WorkDir dir;
  ASSERT_EQ(mkdir("n.tmp", 0755), 0);
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  EXPECT_TRUE(path.isOpen());
  EXPECT_TRUE(contains(diagnostics.str(), "n.tmp")) << "at start";
  diagnostics.str("");
  path.add({100, 0});
  EXPECT_EQ(readFile("x.tmp"), "100\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n");
  EXPECT_TRUE(contains(diagnostics.str(), "n.tmp")) << "at the first point";
  ASSERT_EQ(rmdir("n.tmp"), 0);
  diagnostics.str("");
  path.add({-100, 0});
  EXPECT_EQ(readFile("n.tmp"), "2\n");
  EXPECT_EQ(diagnostics.str(), "");
}

// A full device: the line is lost, and the user is told which file lost it.
TEST(PathFiles, FailedWriteOfALineIsReported) {
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  for (const char* full : {"x.tmp", "y.tmp"}) {
    WorkDir dir;
    ASSERT_EQ(symlink("/dev/full", full), 0);
    std::ostringstream diagnostics;
    PathFiles path(diagnostics);
    ASSERT_TRUE(path.isOpen());
    path.add({100, 0});
    EXPECT_TRUE(contains(diagnostics.str(), std::string(full) + ": cannot be written"))
        << diagnostics.str();
    EXPECT_EQ(readFile("n.tmp"), "1\n");
  }
}

} // namespace

namespace {

// Backspace takes points back from the end: the files hold the points kept,
// later points are appended after them, and taking back from an empty path
// does nothing.
TEST(PathFiles, RemoveLastTakesPointsBackFromTheFiles) {
  WorkDir dir;
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  path.add({100, 0});
  path.add({-150, -249});
  path.add({450, -450});
  EXPECT_TRUE(path.removeLast());
  EXPECT_EQ(readFile("x.tmp"), "100\n-150\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n-249\n");
  EXPECT_EQ(readFile("n.tmp"), "2\n");
  path.add({30, 40});
  EXPECT_EQ(readFile("x.tmp"), "100\n-150\n30\n");
  EXPECT_EQ(readFile("y.tmp"), "0\n-249\n40\n");
  EXPECT_EQ(readFile("n.tmp"), "3\n");
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(path.removeLast());
  }
  EXPECT_EQ(readFile("x.tmp"), "");
  EXPECT_EQ(readFile("y.tmp"), "");
  EXPECT_EQ(readFile("n.tmp"), "0\n");
  EXPECT_EQ(path.count(), 0);
  EXPECT_EQ(diagnostics.str(), "");
}

// The files are replaced, never written through: a link planted under x.tmp
// during the run is replaced itself and its target keeps what it held.
TEST(PathFiles, RemoveLastReplacesAPlantedLinkInsteadOfItsTarget) {
  WorkDir dir;
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  path.add({100, 0});
  path.add({200, 0});
  writeFile("victim", "keep me\n");
  ASSERT_EQ(::unlink("x.tmp"), 0);
  ASSERT_EQ(::symlink("victim", "x.tmp"), 0);
  EXPECT_TRUE(path.removeLast());
  EXPECT_EQ(readFile("victim"), "keep me\n");
  EXPECT_EQ(readFile("x.tmp"), "100\n");
  struct stat info {};
  ASSERT_EQ(::lstat("x.tmp", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

// Backspace gives each of the three files a new inode: a hard link made to
// any of them before keeps the content it had, and the name holds the new one.
TEST(PathFiles, RemoveLastWritesEveryFileAsANewFile) {
  WorkDir dir;
  std::ostringstream diagnostics;
  PathFiles path(diagnostics);
  path.add({100, 0});
  path.add({200, 5});
  const struct {
    const char* name;
    const char* before;
    const char* after;
  } files[] = {
      {"n.tmp", "2\n", "1\n"}, {"x.tmp", "100\n200\n", "100\n"}, {"y.tmp", "0\n5\n", "0\n"}};
  std::vector<ino_t> inodes;
  for (const auto& file : files) {
    const std::string kept = std::string(file.name) + ".old";
    ASSERT_EQ(::link(file.name, kept.c_str()), 0) << file.name;
    struct stat info {};
    ASSERT_EQ(::stat(file.name, &info), 0);
    inodes.push_back(info.st_ino);
  }
  EXPECT_TRUE(path.removeLast());
  for (std::size_t i = 0; i < std::size(files); ++i) {
    EXPECT_EQ(readFile(std::string(files[i].name) + ".old"), files[i].before) << files[i].name;
    EXPECT_EQ(readFile(files[i].name), files[i].after) << files[i].name;
    struct stat info {};
    ASSERT_EQ(::stat(files[i].name, &info), 0);
    EXPECT_NE(info.st_ino, inodes[i]) << files[i].name;
  }
  EXPECT_EQ(diagnostics.str(), "");
}

} // namespace
