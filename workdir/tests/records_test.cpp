// The records: rows only added, never lost to a writer beside, never written
// through a link.

#include "workdir/file_error.h"
#include "workdir/records.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// The header is passed on each call but lands in the file once, ahead of the first row.
TEST(Records, RowsAreAddedUnderTheHeader) {
  WorkDir dir;
  workdir::appendToRecord("runs.tsv", "a\tb\n", {"1\t2\n"});
  workdir::appendToRecord("runs.tsv", "a\tb\n", {"3\t4\n", "5\t6\n"});
  // An empty list of rows leaves the file as it was.
  workdir::appendToRecord("runs.tsv", "a\tb\n", {});
  EXPECT_EQ(readFile("runs.tsv"), "a\tb\n1\t2\n3\t4\n5\t6\n");
  // Reading back drops the header and splits each row at its tabs.
  EXPECT_EQ(workdir::readRecord("runs.tsv"),
            (std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "4"}, {"5", "6"}}));
  // A record that does not exist reads as no rows, not as an error.
  EXPECT_TRUE(workdir::readRecord("absent.tsv").empty());
}

TEST(Records, WritersAtTheSameTimeLoseNoRow) {
  WorkDir dir;
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 8; ++writer) {
    const pid_t child = fork();
    if (child == 0) {
      // Writer 0 records decks 1 to 10 and writer 7 records 71 to 80, so the numbers never overlap
      // and a missing deck means a lost row.
      for (int deck = 1; deck <= 10; ++deck)
        workdir::recordOutputRun({"", writer * 10 + deck, "h", true, ""});
      // Leaves at once, so the child neither runs the destructor of its copy of dir nor goes on
      // into the remaining tests.
      _exit(0);
    }
    writers.push_back(child);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_EQ(status, 0);
  }
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  for (int deck = 1; deck <= 80; ++deck)
    EXPECT_NE(record.latest(deck), nullptr) << deck;
}

TEST(Records, ALinkOrAFolderIsRefusedAndNothingWrittenThroughIt) {
  WorkDir dir;
  writeFile("victim", "victim\n");
  symlink("victim", "outputs.tsv");
  EXPECT_THROW(workdir::recordOutputRun({"", 1, "h", true, ""}), workdir::FileError);
  EXPECT_THROW(workdir::checkRecord("outputs.tsv"), workdir::FileError);
  EXPECT_EQ(readFile("victim"), "victim\n");
  mkdir("runs.tsv", 0755);
  EXPECT_THROW(workdir::appendRunRecord({"row\n"}), workdir::FileError);
}

TEST(Records, AForeignOutputRecordIsRefusedNamingTheLine) {
  WorkDir dir;
  writeFile("outputs.tsv", "time\tdeck\tdeck_hash\tresult\treason\nt\t0001\th\tdone\t\nt\tx\n");
  try {
    workdir::OutputRecord::read();
    // Reached only when read() returns normally, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "read";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("outputs.tsv:3: ", 0), 0u) << error.what();
  }
}

TEST(Records, ReasonsStayOnTheirRow) {
  WorkDir dir;
  // Written raw, the tab would start a new field and the newline a new row; both come back as
  // spaces.
  workdir::recordOutputRun({"", 1, "h", false, "exit\tstatus\n1"});
  const workdir::OutputRecord record = workdir::OutputRecord::read();
  const workdir::OutputRun* run = record.latest(1);
  // Ends the test here on null, before run is dereferenced below.
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->reason, "exit status 1");
  EXPECT_FALSE(run->done);
}

} // namespace
