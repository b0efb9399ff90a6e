// The one rule of a done deck: a complete output, of the deck as it is now.

#include "workdir/file_error.h"
#include "workdir/output_state.h"
#include "workdir/records.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// The blanks in front are part of the test, as the mark may be indented.
constexpr const char* kEnd =
    "      run terminated when     1000000  particle histories were done.\n";
constexpr const char* kTime = " computer time =    0.25 minutes\n";

// Each text is one way an output can end. A mark counts only as the first words of a line, and the
// time only after the end line. The third text has no final newline, which must not hide its last
// line.
TEST(OutputEnd, NeedsTheEndLineAndLaterTheComputerTime) {
  const struct {
    std::string text;
    bool complete;
  } cases[] = {
      {std::string("head\n") + kEnd + " tallies\n" + kTime + "tail\n", true},
      {std::string(kEnd) + kTime, true},
      {"run terminated when 5 particle histories were done.\ncomputer time = 1", true},
      {std::string(kEnd) + "\r\n" + kTime, true},
      {std::string("head\n") + kEnd, false}, // killed while writing tallies
      {std::string(kTime) + kEnd, false},    // the time before the end line
      {" fatal error.  bad trouble in subroutine\n", false},
      {std::string(" the run terminated when x\n") + kTime, false}, // not at the line's start
      {std::string(kEnd) + " the computer time = 1\n", false},      // not at the line's start
      {std::string(kEnd) + " total computer time = 1\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    WorkDir dir;
    writeFile("0001.o", c.text);
    EXPECT_EQ(workdir::isCompleteOutput("0001.o"), c.complete) << c.text;
  }
}

// A missing file, a FIFO, a device and a folder all give false and no exception, since
// isCompleteOutput turns the reader's FileError into its answer.
TEST(OutputEnd, OnlyARegularFileCanBeComplete) {
  WorkDir dir;
  EXPECT_FALSE(workdir::isCompleteOutput("0001.o"));
  mkfifo("0001.o", 0644);
  EXPECT_FALSE(workdir::isCompleteOutput("0001.o")); // and no hang
  EXPECT_FALSE(workdir::isCompleteOutput("/dev/zero"));
  EXPECT_FALSE(workdir::isCompleteOutput("."));
}

// A line of more than 1 MiB runs over several blocks of 256 KiB, so its start has to be carried
// from block to block.
TEST(OutputEnd, AMarkOnALineLongerThanABlock) {
  WorkDir dir;
  // The mark stands within the first 64 characters, which are kept, and the newline comes blocks
  // later.
  writeFile("0001.o", std::string(kEnd) + " computer time =" + std::string(1 << 20, ' ') + "1\n");
  EXPECT_TRUE(workdir::isCompleteOutput("0001.o"));
  // Here the x fill the kept start, and the mark behind them is not at the start of the line.
  writeFile("0001.o", std::string(kEnd) + std::string(1 << 20, 'x') + " computer time = 1\n");
  EXPECT_FALSE(workdir::isCompleteOutput("0001.o"));
}

// The deck as it ran, its output, and what the record says of its runs.
struct Case {
  const char* what;
  const char* output; // nullptr: none
  // In the order they are recorded, so the last run of a deck is its latest.
  std::vector<workdir::OutputRun> runs;
  bool done;
  // The exact text of the verdict, empty for a done deck.
  std::string reason;
};

// The deck on disk is the same in every case. An edited deck is played by a recorded run that
// carries the hash of another text.
TEST(OutputVerdict, DoneIsACompleteOutputOfTheDeckAsItIsNow) {
  const std::string deck = "deck five\n";
  const std::string hash = workdir::deckHash(deck);
  const std::string older = workdir::deckHash("deck five, before an edit\n");
  const std::string complete = std::string(kEnd) + kTime;
  const Case cases[] = {
      {"a complete output the record does not know", complete.c_str(), {}, true, ""},
      {"a complete output of this deck", complete.c_str(), {{"", 5, hash, true, ""}}, true, ""},
      {"no output", nullptr, {}, false, "no complete output 0005.o"},
      {"an output cut short", kEnd, {}, false, "no complete output 0005.o"},
      {"the deck changed since its output",
       complete.c_str(),
       {{"", 5, older, true, ""}},
       false,
       "0005.i has changed since its output 0005.o was made"},
      {"the latest run failed (a forced run, say)",
       complete.c_str(),
       {{"", 5, hash, true, ""}, {"", 5, hash, false, "exit status 1"}},
       false,
       "the latest run of 0005.i failed (exit status 1)"},
      {"a failed run, then a good one",
       complete.c_str(),
       {{"", 5, hash, false, "exit status 1"}, {"", 5, hash, true, ""}},
       true,
       ""},
      {"another deck's runs", complete.c_str(), {{"", 6, older, false, "exit status 1"}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    writeFile("0005.i", deck);
    // A null output leaves the file out, which is not the same as a file cut short, though both
    // give the same reason.
    if (c.output)
      writeFile("0005.o", c.output);
    // Goes through the record file itself, so the writing and reading of rows are tested too. The
    // empty time of each run is filled in on the way.
    for (const workdir::OutputRun& run : c.runs)
      workdir::recordOutputRun(run);
    const workdir::OutputVerdict verdict = workdir::outputVerdict(5, workdir::OutputRecord::read());
    EXPECT_EQ(verdict.done, c.done);
    EXPECT_EQ(verdict.reason, c.reason);
  }
}

// The recorded good run makes the verdict read the deck to hash it. The deck is missing, and the
// message of that failed read becomes the reason.
TEST(OutputVerdict, ADeckGoneSinceItsOutputIsNotDone) {
  WorkDir dir;
  writeFile("0005.o", std::string(kEnd) + kTime);
  // Without this row the deck would not be opened, and the complete output alone would count as
  // done.
  workdir::recordOutputRun({"", 5, workdir::deckHash("deck\n"), true, ""});
  const workdir::OutputVerdict verdict = workdir::outputVerdict(5, workdir::OutputRecord::read());
  EXPECT_FALSE(verdict.done);
  EXPECT_EQ(verdict.reason, "0005.i: cannot be opened: No such file or directory");
}

} // namespace
