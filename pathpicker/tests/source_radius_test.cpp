// Reading the source radius from r.tmp.

#include "source_radius.h"

#include "work_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using pathpicker::readSourceRadius;
using pathpicker::SourceRadius;
using testing_support::WorkDir;
using testing_support::writeFile;

TEST(ReadSourceRadius, TakesTheLeadingIntegerOrZeroWithANote) {
  struct Case {
    const char* name;
    std::optional<std::string> content; // nullopt: no r.tmp at all
    int radius;
    bool noted;
  };
  const Case cases[] = {
      {"integer", "5", 5, false},
      {"integer and newline", "5\n", 5, false},
      {"real stops at the point", "2.5", 2, false},
      {"blank lines and text after", " \n\t 7 cm\n", 7, false},
      {"negative", "-3", -3, false},
      {"plus sign", "+4", 4, false},
      {"missing", std::nullopt, 0, true},
      {"empty", "", 0, true},
      {"text", "one", 0, true},
      {"point first", ".5", 0, true},
      {"beyond the int range", "99999999999", 0, true},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    if (c.content) {
      writeFile("r.tmp", *c.content);
    }
    const SourceRadius r = readSourceRadius("r.tmp");
    EXPECT_EQ(r.radius, c.radius) << c.name;
    if (c.noted) {
      EXPECT_NE(r.note.find("r.tmp"), std::string::npos) << c.name << ": " << r.note;
    } else {
      EXPECT_EQ(r.note, "") << c.name;
    }
  }
}

// A FIFO would block a plain open; a directory or a device is no radius.
// Each is refused at once, naming the file.
TEST(ReadSourceRadius, RefusesWhatIsNoRegularFile) {
  WorkDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  ASSERT_EQ(::mkdir("dir", 0700), 0);
  for (const std::string file : {"fifo", "dir", "/dev/zero"}) {
    const SourceRadius r = readSourceRadius(file);
    EXPECT_TRUE(r.refused) << file;
    EXPECT_EQ(r.radius, 0) << file;
    EXPECT_EQ(r.note.rfind(file + ": a ", 0), 0u) << r.note;
    EXPECT_NE(r.note.find(", not a regular file"), std::string::npos) << r.note;
  }
  EXPECT_FALSE(readSourceRadius("missing").refused);
}

// Only the start of a long file is read.
TEST(ReadSourceRadius, ReadsTheStartOfALongFile) {
  WorkDir dir;
  writeFile("r.tmp", "7 " + std::string(1 << 20, 'x'));
  EXPECT_EQ(readSourceRadius("r.tmp").radius, 7);
  writeFile("r.tmp", std::string(8192, ' ') + "7");
  EXPECT_EQ(readSourceRadius("r.tmp").radius, 0);
}

} // namespace
