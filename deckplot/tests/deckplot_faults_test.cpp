// deckplot under file faults: a FIFO or a device as a deck, a link planted
// under the picture, a full disk. Nothing is waited on, nothing followed,
// no picture cut short under its name.

#include "small_decks.h"

#include "program_run.h"
#include "small_disk.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kDeckplot = DECKPLOT_PATH;

// Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never ends, so a
// reader that did not check the kind of file would hang on either.
TEST(DeckplotFaults, ADeckThatIsNoRegularFileIsNamedAndNotWaitedOn) {
  testing_support::WorkDir dir;
  ASSERT_EQ(mkfifo("pipe.i", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.i"), 0);
  for (const char* deck : {"pipe.i", "zero.i"}) {
    const auto run = runCommand(kDeckplot + " " + deck);
    EXPECT_NE(run.status, 0) << deck;
    // The words between the two fragments name the kind of file, which differs between the FIFO
    // and the device.
    EXPECT_NE(run.err.find(std::string(deck) + ": a "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(", not a regular file"), std::string::npos) << run.err;
  }
}

TEST(DeckplotFaults, ALinkPlantedUnderThePictureIsReplacedNeverWrittenThrough) {
  testing_support::WorkDir dir;
  writeFile("ball.i", small_decks::kBallInAir);
  writeFile("victim", "victim\n");
  for (const char* picture : {"ball.png", "ball.svg", "ball.pdf"}) {
    // symlink fails on a name that is already taken; unlinking a name that does not exist does no
    // harm.
    unlink(picture);
    ASSERT_EQ(symlink("victim", picture), 0);
    const auto run = runCommand(kDeckplot + " --output " + picture + " ball.i");
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat info {};
    // lstat looks at the name itself. stat would follow a link still in place and report the
    // regular file victim.
    ASSERT_EQ(lstat(picture, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << picture;
    EXPECT_EQ(readFile("victim"), "victim\n") << picture;
  }
}

TEST(DeckplotFaults, AFullDiskKeepsTheEarlierPictureAndSaysWhy) {
  testing_support::WorkDir dir;
  testing_support::SmallDisk disk("1m");
  if (!disk.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
  writeFile("ball.i", small_decks::kBallInAir);
  for (const char* picture : {"ball.png", "ball.svg"}) {
    writeFile(picture, "earlier picture\n");
    // The deck and the earlier picture must be written before this, while the disk still has room.
    testing_support::leaveFreeBlocks(0);
    // What it prints goes beside the full disk.
    const std::string err = dir.path() + "/err.txt";
    const int status =
        std::system((kDeckplot + " --output " + picture + " ball.i >/dev/null 2>" + err).c_str());
    // std::system returns a wait status, not the exit code. The code 1 stands for a picture that
    // could not be written, where a bad deck would give 2.
    EXPECT_EQ(WEXITSTATUS(status), 1) << picture;
    EXPECT_EQ(readFile(err), "deckplot: " + std::string(picture) +
                                 ": cannot be written: No space left on device\n");
    EXPECT_EQ(readFile(picture), "earlier picture\n");
    // Gives the space back, so that the next round can write its earlier picture.
    unlink("filler");
  }
}

// Decks that once cost the picture: a title line of 10 MB (cut in the
// picture to the 80 columns MCNP reads) and 300 nested shells 1 mm apart
// (whose full point locator took gigabytes). Both are drawn.
TEST(DeckplotFaults, AHugeTitleOrHundredsOfNestedShellsAreDrawn) {
  testing_support::WorkDir dir;
  std::string shells = "nested shells\n1 3 -1 -1 imp:p=1\n";
  for (int i = 2; i <= 300; ++i)
    shells += std::to_string(i) + " 3 -1 " + std::to_string(i - 1) + " -" + std::to_string(i) +
              " imp:p=1\n";
  shells += "301 0 300 imp:p=0\n\n";
  for (int i = 1; i <= 300; ++i)
    shells +=
        std::to_string(i) + " so " + std::to_string(i / 10) + "." + std::to_string(i % 10) + "\n";
  const std::string ball = small_decks::kBallInAir;
  const struct {
    const char* what;
    std::string deck;
  } cases[] = {
      {"title of 10 MB", "c " + std::string(10 << 20, 't') + ball.substr(ball.find('\n'))},
      {"300 nested shells", shells + "\n"},
  };
  for (const auto& c : cases) {
    writeFile("deck.i", c.deck);
    unlink("p.png");
    const auto run = runCommand(kDeckplot + " --output p.png deck.i");
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err.substr(0, 200);
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(readFile("p.png").rfind("\x89PNG", 0), 0u) << c.what;
  }
}

} // namespace
