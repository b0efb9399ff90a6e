#include "deck/input_error.h"
#include "deck/sequencer.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

TEST(RunListEntry, FirstWordEndsAtBlankCommaOrSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {" 0001.sh                    ", "0001.sh"},
      {"0001.sh 0002.sh", "0001.sh"},
      {"  0001.sh,0002.sh", "0001.sh"},
      {"sub/0001.sh", "sub"},
      {"0001.sh", "0001.sh"},
      {"   ", ""},
  };
  for (const auto& [line, entry] : cases) {
    EXPECT_EQ(deck::runListEntry(line), entry) << "line '" << line << "'";
  }
}

// Sends a standard stream to a file for the lifetime of the object. The
// saved stream is not inherited, so a child left running cannot hold it.
class Redirect {
public:
  Redirect(int stream, const char* file)
      : stream_(stream), saved_(fcntl(stream, F_DUPFD_CLOEXEC, 0)) {
    std::fflush(nullptr);
    const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, stream_);
    close(fd);
  }
  ~Redirect() {
    std::fflush(nullptr);
    dup2(saved_, stream_);
    close(saved_);
  }

private:
  int stream_, saved_;
};

// Runs the sequencer and returns what it showed on standard output; what
// cat says on standard error goes to a file of its own.
std::string sequencerOutput(std::int32_t count) {
  {
    Redirect out(STDOUT_FILENO, "shown.txt");
    Redirect err(STDERR_FILENO, "errors.txt");
    deck::sequencer(count, 0);
  }
  return readFile("shown.txt");
}

class Sequencer : public ::testing::Test {
protected:
  void SetUp() override {
    writeFile("0001.sh", "run one\n");
    writeFile("0002.sh", "run two\n");
    writeFile("0003.sh", "run three\n");
    writeFile("sequence.dat", " 0001.sh   \n 0002.sh extra words\n 0003.sh\n");
  }
  WorkDir dir_;
};

TEST_F(Sequencer, ShowsTheListedScriptsInOrder) {
  EXPECT_EQ(sequencerOutput(3), "run one\nrun two\nrun three\n");
}

TEST_F(Sequencer, ShowsOnlyTheFirstCountEntries) {
  EXPECT_EQ(sequencerOutput(2), "run one\nrun two\n");
}

TEST_F(Sequencer, ZeroCountShowsNothingAndCreatesAMissingList) {
  unlink("sequence.dat");
  EXPECT_EQ(sequencerOutput(0), "");
  EXPECT_TRUE(testing_support::exists("sequence.dat"));
}

TEST_F(Sequencer, FewerEntriesThanCountFailsNamingTheList) {
  try {
    sequencerOutput(4);
    FAIL() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(error.file(), "sequence.dat");
  }
}

TEST_F(Sequencer, EntryIsAnArgumentNotShellText) {
  // A shell would run the command after ";"; cat only fails to find the file.
  writeFile("sequence.dat", " x;touch${IFS}pwned\n");
  sequencerOutput(1);
  EXPECT_FALSE(testing_support::exists("pwned"));
}

// Entries that name no regular file never reach cat: "-" would make it read
// the terminal, "-n" would be taken as an option, a FIFO or a device would
// block or never end. Each is named on standard error and the display goes
// on with the next entry.
TEST_F(Sequencer, OnlyRegularFilesAreShown) {
  alarm(20); // a cat left waiting on the FIFO would otherwise hang the test
  ASSERT_EQ(unlink("0002.sh"), 0);
  ASSERT_EQ(mkfifo("0002.sh", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.sh"), 0);
  ASSERT_EQ(mkdir("dir.sh", 0755), 0);
  writeFile("-n", "dash script\n");
  writeFile("sequence.dat", " 0001.sh\n 0002.sh\n -\n zero.sh\n dir.sh\n -n\n 0003.sh\n");
  EXPECT_EQ(sequencerOutput(7), "run one\ndash script\nrun three\n");
  EXPECT_EQ(readFile("errors.txt"),
            "sequence.dat: run script '0002.sh' is not a regular file, not shown\n"
            "sequence.dat: run script '-' cannot be shown: No such file or directory\n"
            "sequence.dat: run script 'zero.sh' is not a regular file, not shown\n"
            "sequence.dat: run script 'dir.sh' is not a regular file, not shown\n");
  alarm(0);
}

// The run's own scripts, shown by both displays: the paused one through
// cat and the one written here (--no-pause). Both show exactly the scripts'
// bytes (a script of several blocks, one without a last line feed, bytes no
// text holds), and both refuse the same entries with the same lines.
TEST_F(Sequencer, BothDisplaysShowTheScriptsBytesAndRefuseTheSameEntries) {
  alarm(20); // a display left waiting on the FIFO would otherwise hang the test
  std::string large;
  for (int i = 0; large.size() < 200 * 1024; ++i)
    large += "line " + std::to_string(i) + "\n";
  writeFile("large.sh", large);
  writeFile("raw.sh", std::string("\0\xff\r\n\x1b[2Jno line feed", 19));
  ASSERT_EQ(mkfifo("fifo.sh", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.sh"), 0);
  ASSERT_EQ(symlink("0003.sh", "link.sh"), 0);
  ASSERT_EQ(mkdir("dir.sh", 0755), 0);
  writeFile("-n", "dash script\n");
  const std::vector<std::string> scripts = {"0001.sh", "large.sh", "fifo.sh", "-",      "zero.sh",
                                            "raw.sh",  "dir.sh",   "-n",      "link.sh"};
  const std::string shown = readFile("0001.sh") + readFile("large.sh") + readFile("raw.sh") +
                            readFile("-n") + readFile("0003.sh");
  const std::string refused =
      "sequence.dat: run script 'fifo.sh' is not a regular file, not shown\n"
      "sequence.dat: run script '-' cannot be shown: No such file or directory\n"
      "sequence.dat: run script 'zero.sh' is not a regular file, not shown\n"
      "sequence.dat: run script 'dir.sh' is not a regular file, not shown\n";
  const std::pair<const char*, std::function<void()>> displays[] = {
      {"paused, through cat", [&] { deck::showRunScripts(scripts, 0); }},
      {"written here", [&] { deck::writeRunScripts(scripts); }},
  };
  for (const auto& [name, display] : displays) {
    {
      Redirect out(STDOUT_FILENO, "shown.txt");
      Redirect err(STDERR_FILENO, "errors.txt");
      display();
    }
    EXPECT_TRUE(readFile("shown.txt") == shown) << name;
    EXPECT_EQ(readFile("errors.txt"), refused) << name;
  }
  alarm(0);
}

} // namespace
