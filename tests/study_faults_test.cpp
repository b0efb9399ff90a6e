// The study programs (deckcheck, deckplot, dosetable) under hostile inputs
// and faults, run as programs in temporary directories: anything that is no
// regular file of a sane size is one line naming it and status 2, never a
// hang; nothing is written through a planted link; a full disk leaves no
// cut file under a final name and says why; a deck nested too deep is an
// error at its line, not a crash.

#include "program_run.h"
#include "small_disk.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::exists;
using testing_support::linesOf;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::SmallDisk;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

const std::string kDeckcheck = DECKCHECK_PATH;
const std::string kDeckplot = DECKPLOT_PATH;
const std::string kDefaultDeck = DEFAULT_DECK;

// Every run is bounded: a program that hangs is killed and shows as 124.
ProgramRun bounded(const std::string& command) {
  return runCommand("timeout 60 " + command);
}

bool isRegular(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string nested(int depth) {
  return "deep\n1 0 " + std::string(depth, '(') + "-1" + std::string(depth, ')') +
         " imp:p=1\n2 0 1 imp:p=0\n\n1 so 5\n\n";
}

struct HostileInput {
  const char* name;
  const char* program; // "deckcheck" or "deckplot"
  void (*make)();      // makes bad.i in the current directory
};

void fifo() {
  ASSERT_EQ(mkfifo("bad.i", 0644), 0);
}
void devZero() {
  ASSERT_EQ(symlink("/dev/zero", "bad.i"), 0);
}
void directory() {
  ASSERT_EQ(mkdir("bad.i", 0755), 0);
}
void tooDeep() {
  writeFile("bad.i", nested(4000));
}

// Each refused at once with one line naming the deck and status 2.
TEST(StudyFaults, HostileDecksAreOneLineAndStatusTwo) {
  const HostileInput cases[] = {
      {"fifo", "deckcheck", fifo},           {"fifo", "deckplot", fifo},
      {"dev_zero", "deckcheck", devZero},    {"dev_zero", "deckplot", devZero},
      {"directory", "deckcheck", directory}, {"directory", "deckplot", directory},
      {"nested_4000", "deckcheck", tooDeep}, {"nested_4000", "deckplot", tooDeep},
  };
  for (const HostileInput& c : cases) {
    WorkDir dir;
    c.make();
    const std::string program = c.program == std::string("deckcheck") ? kDeckcheck : kDeckplot;
    const std::string args = c.program == std::string("deckcheck") ? " bad.i" : " --output out.png bad.i";
    const ProgramRun run = bounded(program + args);
    const std::string what = std::string(c.program) + " on " + c.name;
    EXPECT_EQ(run.status, 2) << what << ": " << run.err;
    const auto lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << what << ": " << run.err;
    EXPECT_NE(lines[0].find("bad.i"), std::string::npos) << what << ": " << lines[0];
    EXPECT_EQ(lines[0].find("basic_filebuf"), std::string::npos) << what;
    EXPECT_LE(lines[0].size(), 200u) << what;
    EXPECT_FALSE(exists("out.png")) << what;
  }
}

// A picture is never written through a link planted under its name: the
// link is replaced by the picture, its target keeps what it held.
TEST(StudyFaults, DeckplotReplacesALinkPlantedUnderItsOutput) {
  WorkDir dir;
  writeFile("victim", "keep me\n");
  ASSERT_EQ(symlink("victim", "out.png"), 0);
  const ProgramRun run = bounded(kDeckplot + " --output out.png " + kDefaultDeck);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readFile("victim") == "keep me\n") << "the link's target was written";
  EXPECT_TRUE(isRegular("out.png"));
}

// On a full disk the picture is not written: the earlier one stays whole,
// no temporary file is left, and the line says why.
TEST(StudyFaults, DeckplotOnAFullDiskKeepsTheEarlierPicture) {
  for (const char* picture : {"out.png", "out.svg"}) {
    WorkDir dir;
    SmallDisk disk("1M");
    if (!disk.mounted()) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    writeFile(picture, "earlier picture\n");
    testing_support::leaveFreeBlocks(2);
    const ProgramRun run =
        bounded(kDeckplot + " --scale 6 --output " + picture + " " + kDefaultDeck);
    EXPECT_EQ(run.status, 1) << picture << ": " << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(readFile(picture) == "earlier picture\n") << picture << " was replaced";
    const ProgramRun listing = runCommand("ls -A | grep -v -x -e stdout.txt -e stderr.txt");
    EXPECT_EQ(listing.out, "filler\n" + std::string(picture) + "\n") << picture;
  }
}

} // namespace
