// What the input reader takes and what it refuses, in one line naming the
// file, without hanging on a FIFO or reading a device without end.

#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include "error_of.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::WorkDir;
using testing_support::writeFile;
using workdir_testing::errorOf;

namespace {

// The limit is 1024 bytes in every case, so a file of exactly 1024 is read and one of 1025 is
// refused. A link is judged by what it leads to, but the message names the link.
TEST(InputFile, RefusesAnythingButARegularFileWithinItsLimit) {
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::string path;
    std::string error; // empty: read
  } cases[] = {
      {"a regular file", [] { writeFile("0001.i", "deck\n"); }, "0001.i", ""},
      {"a link to a regular file",
       [] { writeFile("elsewhere.i", "deck\n"), symlink("elsewhere.i", "0001.i"); }, "0001.i", ""},
      {"a file at its limit", [] { writeFile("0001.i", std::string(1024, 'x')); }, "0001.i", ""},
      {"a file beyond its limit", [] { writeFile("0001.i", std::string(1025, 'x')); }, "0001.i",
       "0001.i: larger than 1024 bytes, not read"},
      {"a FIFO", [] { mkfifo("0001.i", 0644); }, "0001.i", "0001.i: a FIFO, not a regular file"},
      {"a link to a FIFO", [] { mkfifo("pipe", 0644), symlink("pipe", "0001.i"); }, "0001.i",
       "0001.i: a FIFO, not a regular file"},
      {"a folder", [] { mkdir("0001.i", 0755); }, "0001.i", "0001.i: a folder, not a regular file"},
      {"a device without end", [] {}, "/dev/zero", "/dev/zero: a device, not a regular file"},
      {"a missing file", [] {}, "0001.i", "0001.i: cannot be opened: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir dir;
    // Runs after the case's own WorkDir is made, as it plants its files by relative names.
    c.prepare();
    std::string text;
    // When reading throws, the assignment is not reached and text stays empty.
    const std::string error = errorOf([&] { text = workdir::readInputFile(c.path, 1024); });
    EXPECT_EQ(error, c.error);
    // Each readable case has content, so an empty text would mean a read that failed without
    // saying so.
    if (c.error.empty()) {
      EXPECT_FALSE(text.empty());
    }
  }
}

// At opening the file has 1000 bytes and is within the limit, so a check of the size there cannot
// catch it. The reader has to count what it reads: in blocks of 512 bytes, the third goes past
// 1024.
TEST(InputFile, AFileGrowingPastItsLimitWhileReadIsRefused) {
  WorkDir dir;
  writeFile("0001.o", std::string(1000, 'x'));
  workdir::InputFile file("0001.o", 1024);
  writeFile("0001.o", std::string(2000, 'x')); // the same file, grown
  std::string buffer(512, '\0');
  const std::string error = errorOf([&] {
    // Without that count the loop would end quietly after 2000 bytes, and the error would be
    // empty.
    while (!file.read(buffer).empty()) {
    }
  });
  EXPECT_EQ(error, "0001.o: larger than 1024 bytes, not read");
}

// The two named limits come out even in a larger unit. 1000 does not, and stays in bytes.
TEST(InputFile, LimitsAreSaidInWholeUnits) {
  EXPECT_EQ(workdir::limitText(workdir::kDeckLimit), "64 MiB");
  EXPECT_EQ(workdir::limitText(workdir::kOutputLimit), "4 GiB");
  EXPECT_EQ(workdir::limitText(1000), "1000 bytes");
}

} // namespace
