#include "deck/deck_variant.h"
#include "deck/input_error.h"
#include "deck/parameter_files.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

struct RealCase {
  const char* name;
  const char* content;
  std::vector<float> expected; // values read one after another
};

class RealReads : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealReads, ReadOneValuePerLine) {
  const RealCase& c = GetParam();
  WorkDir dir;
  writeFile("v.tmp", c.content);
  deck::ParameterFiles files;
  deck::ValueReader reader("v.tmp", files.text("v.tmp"));
  for (float expected : c.expected) {
    EXPECT_FLOAT_EQ(reader.readReal(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FreeForm, RealReads,
    ::testing::Values(RealCase{"last_line_without_newline", "-100\n-140\n-180", {-100, -140, -180}},
                      RealCase{"text_after_number", "1.87 g/cm3\n", {1.87f}},
                      RealCase{"comma_ends_number", "0.661, 1.173\n2,\n5,g", {0.661f, 2, 5}},
                      RealCase{"second_value_on_line_ignored", "0.661 1.173\n5", {0.661f, 5}},
                      RealCase{"exponents", "1e3\n-2.5E-1\n1.5d2\n", {1000, -0.25f, 150}},
                      RealCase{"blank_lines_and_blanks_skipped", "\n\n   7\n \n\t8", {7, 8}},
                      RealCase{"integer_as_real", "5", {5}},
                      RealCase{"point_forms", ".5\n3.\n+2", {0.5f, 3, 2}},
                      RealCase{"below_single_precision_reads_as_zero", "1e-50\n-1e-60", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  const char* content; // nullptr: no file at all
  bool integer;
  int readsBeforeFailure;
};

class FailedReads : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedReads, ThrowNamingTheFile) {
  const FailureCase& c = GetParam();
  WorkDir dir;
  if (c.content != nullptr) {
    writeFile("v.tmp", c.content);
  }
  try {
    deck::ParameterFiles files;
    deck::ValueReader reader("v.tmp", files.text("v.tmp"));
    for (int i = 0; i <= c.readsBeforeFailure; ++i) {
      c.integer ? static_cast<void>(reader.readInteger()) : static_cast<void>(reader.readReal());
    }
    FAIL() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(error.file(), "v.tmp");
    EXPECT_EQ(std::string(error.what()).rfind("v.tmp: ", 0), 0u) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    FreeForm, FailedReads,
    ::testing::Values(FailureCase{"missing_file", nullptr, false, 0},
                      FailureCase{"empty_file", "", false, 0},
                      FailureCase{"only_blanks", "  \n \n", true, 0},
                      FailureCase{"decimal_point_as_integer", "4.0", true, 0},
                      FailureCase{"exponent_as_integer", "1e3", true, 0},
                      FailureCase{"text", "abc", false, 0},
                      FailureCase{"number_glued_to_text", "1.87g", false, 0},
                      FailureCase{"two_values_on_one_line_count_as_one", "0.661 1.173", false, 1},
                      FailureCase{"fewer_lines_than_needed", "1\n2\n", false, 2},
                      FailureCase{"integer_beyond_32_bits", "2147483648", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole diagnostic line for values that must be refused: a comma
// directly followed by a digit would otherwise end the number early, and a
// quoted value is cut to 40 characters with unprintable bytes escaped.
struct DiagnosticCase {
  const char* file;
  std::string content;
  bool integer;
  int reads; // values read, the last one fails
  std::string expected;
};

TEST(FailedReads, SayWhatIsWrongInOneShortLine) {
  const DiagnosticCase cases[] = {
      {"energy.tmp", "0,661", false, 1, "energy.tmp: decimal comma in '0,661': write 0.661"},
      {"sden.tmp", "1,87 g/cm3\n", false, 1, "sden.tmp: decimal comma in '1,87': write 1.87"},
      {"espc.tmp", "0.661\n-1,173e1\n", false, 2,
       "espc.tmp: decimal comma in '-1,173e1': write -1.173e1 (value 2)"},
      {"espc.tmp", "0.661,1.173", false, 1,
       "espc.tmp: comma followed by a digit in '0.661,1.173': write one value per line"},
      {"nps.tmp", "1,000,000", true, 1,
       "nps.tmp: comma in the integer '1,000,000': write digits only"},
      {"x.tmp", "1\n2\n", false, 3, "x.tmp: end of file where a number was expected (value 3)"},
      {"x.tmp", std::string((1 << 20) - 1, '7') + "x", false, 1,
       "x.tmp: not a number: '" + std::string(40, '7') + "...'"},
      {"smat.tmp", "1\x01\x1b[2J\\\xff", false, 1,
       "smat.tmp: not a number: '1\\x01\\x1b[2J\\x5c\\xff'"},
      {"n.tmp", "99999999999", true, 1, "n.tmp: integer out of the 32-bit range: '99999999999'"},
      {"r.tmp", "1e39", false, 1, "r.tmp: number out of the single-precision range: '1e39'"},
  };
  for (const DiagnosticCase& c : cases) {
    WorkDir dir;
    writeFile(c.file, c.content);
    try {
      deck::ParameterFiles files;
      deck::ValueReader reader(c.file, files.text(c.file));
      for (int i = 0; i < c.reads; ++i) {
        c.integer ? static_cast<void>(reader.readInteger()) : static_cast<void>(reader.readReal());
      }
      ADD_FAILURE() << c.expected << ": no error";
    } catch (const deck::InputError& error) {
      EXPECT_EQ(error.what(), c.expected);
    }
  }
}

TEST(FailedReads, TextValuesAreQuotedShortAndEscaped) {
  WorkDir dir;
  writeFile("matx.tmp", "\x1b]0;" + std::string(300, 'w') + "\n");
  try {
    deck::ParameterFiles files;
    deck::readFractionKind(files);
    FAIL() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "matx.tmp: material option must be at% or wt%, found '\\x1b]0;" +
                  std::string(36, 'w') + "...'");
  }
}

// Only a regular file of at most 1 MiB is read. It is opened without
// blocking, so a FIFO with no writer or a device is refused at once.
TEST(ParameterFiles, ReadOnlyRegularFilesOfAtMostOneMebibyte) {
  alarm(20); // a read that blocks on the FIFO would otherwise hang the test
  WorkDir dir;
  ASSERT_EQ(mkfifo("fifo.tmp", 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", "zero.tmp"), 0);
  ASSERT_EQ(mkdir("dir.tmp", 0755), 0);
  writeFile("big.tmp", "5\n" + std::string((1 << 20) - 1, ' '));
  writeFile("limit.tmp", "5\n" + std::string((1 << 20) - 2, ' '));
  const std::pair<const char*, const char*> refused[] = {
      {"fifo.tmp", "fifo.tmp: a FIFO, not a regular file"},
      {"zero.tmp", "zero.tmp: a device, not a regular file"},
      {"dir.tmp", "dir.tmp: a folder, not a regular file"},
      {"big.tmp", "big.tmp: larger than 1 MiB, not read"},
  };
  deck::ParameterFiles files;
  for (const auto& [file, expected] : refused) {
    try {
      files.real(file);
      ADD_FAILURE() << file << " read";
    } catch (const deck::InputError& error) {
      EXPECT_EQ(error.what(), std::string(expected));
    }
  }
  EXPECT_FLOAT_EQ(files.real("limit.tmp"), 5);
  alarm(0);
}

TEST(IntegerReads, SignsAndLimits) {
  WorkDir dir;
  writeFile("n.tmp", "-80\n+4\n2147483647\n-2147483648");
  deck::ParameterFiles files;
  deck::ValueReader reader("n.tmp", files.text("n.tmp"));
  EXPECT_EQ(reader.readInteger(), -80);
  EXPECT_EQ(reader.readInteger(), 4);
  EXPECT_EQ(reader.readInteger(), 2147483647);
  EXPECT_EQ(reader.readInteger(), -2147483647 - 1);
}

TEST(RealList, ReadsCountValuesAndNoneForZeroOrNegative) {
  WorkDir dir;
  writeFile("x.tmp", "1\n2\n3\n4");
  deck::ParameterFiles files;
  EXPECT_EQ(files.realList("x.tmp", 2, "n.tmp"), (std::vector<float>{1, 2}));
  EXPECT_TRUE(files.realList("x.tmp", 0, "n.tmp").empty());
  EXPECT_TRUE(files.realList("missing.tmp", -3, "n.tmp").empty());
}

struct TextCase {
  const char* name;
  const char* content;
  std::size_t length;
  std::string expected;
};

class TextReads : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextReads, FirstLineCutOrFilled) {
  const TextCase& c = GetParam();
  WorkDir dir;
  writeFile("t.tmp", c.content);
  EXPECT_EQ(deck::ParameterFiles().fixedText("t.tmp", c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextReads,
    ::testing::Values(TextCase{"short_text_filled", "p", 10, "p         "},
                      TextCase{"short_text_cut", "n,p,e,h,/,|", 10, "n,p,e,h,/,"},
                      TextCase{"only_first_line", "photon\nneutron", 10, "photon    "},
                      TextCase{"blank_line_gives_blanks", "   ", 10, std::string(10, ' ')},
                      TextCase{"empty_first_line_then_text", "\nphoton", 10, std::string(10, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextReads, LongLineCutAfter256Characters) {
  WorkDir dir;
  writeFile("t.tmp", std::string(300, 'a') + "\n");
  EXPECT_EQ(deck::ParameterFiles().textLine("t.tmp"), std::string(256, 'a'));
}

TEST(TextReads, MissingOrEmptyFileFails) {
  WorkDir dir;
  deck::ParameterFiles files;
  EXPECT_THROW(files.shortText("t.tmp"), deck::InputError);
  writeFile("t.tmp", "");
  EXPECT_THROW(files.shortText("t.tmp"), deck::InputError);
}

// Files are read through a cache; every change must be seen at the next
// read, whether the file is rewritten in place, replaced or removed.
TEST(ParameterFiles, SeesEveryChangeOfAFile) {
  WorkDir dir;
  deck::ParameterFiles files;
  writeFile("r.tmp", "1");
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 1);
  writeFile("r.tmp", "2"); // same size, same inode
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 2);
  writeFile("other.tmp", "3");
  ASSERT_EQ(std::rename("other.tmp", "r.tmp"), 0);
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 3);
  std::remove("r.tmp");
  EXPECT_THROW(files.real("r.tmp"), deck::InputError);
  writeFile("r.tmp", "4.5");
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 4.5f);
}

// Every way of changing a parameter file: a reader of the files as they
// stand sees the change at its next read, the ways that leave the folder
// itself alone (a link's target elsewhere, another name of the same file)
// among them; a reader of one run keeps what it read first, and the next
// run's reader sees the change.
struct FileChange {
  const char* name;
  void (*prepare)(); // makes r.tmp holding "1"
  void (*change)();  // makes r.tmp read "2"
};

class FileChanges : public testing::TestWithParam<FileChange> {};

TEST_P(FileChanges, AreSeenAsTheyStandAndKeptWithinARun) {
  WorkDir dir;
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  GetParam().prepare();
  deck::ParameterFiles asTheyStand;
  deck::ParameterFiles oneRun(deck::ParameterFiles::Reading::oncePerRun);
  EXPECT_FLOAT_EQ(asTheyStand.real("r.tmp"), 1);
  EXPECT_FLOAT_EQ(oneRun.real("r.tmp"), 1);
  GetParam().change();
  EXPECT_FLOAT_EQ(asTheyStand.real("r.tmp"), 2);
  EXPECT_EQ(asTheyStand.textLine("r.tmp")[0], '2');
  EXPECT_FLOAT_EQ(oneRun.real("r.tmp"), 1);
  EXPECT_EQ(oneRun.textLine("r.tmp")[0], '1');
  deck::ParameterFiles nextRun(deck::ParameterFiles::Reading::oncePerRun);
  EXPECT_FLOAT_EQ(nextRun.real("r.tmp"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    ParameterFiles, FileChanges,
    testing::Values(FileChange{"RewrittenInPlace", [] { writeFile("r.tmp", "1"); },
                               [] { writeFile("r.tmp", "2"); }},
                    FileChange{"ReplacedByRename", [] { writeFile("r.tmp", "1"); },
                               [] {
                                 writeFile("new.tmp", "2");
                                 ASSERT_EQ(std::rename("new.tmp", "r.tmp"), 0);
                               }},
                    FileChange{"RemovedAndWrittenAgain", [] { writeFile("r.tmp", "1"); },
                               [] {
                                 std::remove("r.tmp");
                                 writeFile("r.tmp", "2");
                               }},
                    FileChange{"LinkTargetInAnotherFolder",
                               [] {
                                 writeFile("elsewhere/r", "1");
                                 ASSERT_EQ(symlink("elsewhere/r", "r.tmp"), 0);
                               },
                               [] { writeFile("elsewhere/r", "2"); }},
                    FileChange{"HardLinkInAnotherFolder",
                               [] {
                                 writeFile("r.tmp", "1");
                                 ASSERT_EQ(link("r.tmp", "elsewhere/r"), 0);
                               },
                               [] { writeFile("elsewhere/r", "2"); }}),
    [](const testing::TestParamInfo<FileChange>& info) { return info.param.name; });

// An optional file absent at a run's first look stays absent for that run,
// and one present stays as read even when it is removed; a reader of the
// files as they stand sees both changes.
TEST(ParameterFiles, OptionalFileWithinARunAndAsItStands) {
  WorkDir dir;
  deck::ParameterFiles asTheyStand;
  deck::ParameterFiles oneRun(deck::ParameterFiles::Reading::oncePerRun);
  EXPECT_EQ(asTheyStand.optionalLine("organs.tmp"), "");
  EXPECT_EQ(oneRun.optionalLine("organs.tmp"), "");
  writeFile("organs.tmp", " all \n");
  EXPECT_EQ(asTheyStand.optionalLine("organs.tmp"), "all");
  EXPECT_EQ(oneRun.optionalLine("organs.tmp"), "");

  deck::ParameterFiles nextRun(deck::ParameterFiles::Reading::oncePerRun);
  EXPECT_EQ(nextRun.optionalLine("organs.tmp"), "all");
  std::remove("organs.tmp");
  EXPECT_EQ(nextRun.optionalLine("organs.tmp"), "all");
  EXPECT_EQ(asTheyStand.optionalLine("organs.tmp"), "");
}

// A file read a while after its last change is kept; a rewrite of the same
// size that sets the modification time back (as touch -d or a copy keeping
// times does) still changes the change time and is read.
TEST(ParameterFiles, SeesARewriteThatRestoresTheModificationTime) {
  WorkDir dir;
  deck::ParameterFiles files;
  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  writeFile("r.tmp", "1");
  ASSERT_EQ(utimensat(AT_FDCWD, "r.tmp", past, 0), 0);
  usleep(300'000); // past the timestamps' resolution: the bytes read are kept
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 1);
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 1);
  writeFile("r.tmp", "2");
  ASSERT_EQ(utimensat(AT_FDCWD, "r.tmp", past, 0), 0);
  EXPECT_FLOAT_EQ(files.real("r.tmp"), 2);
}

// A small ext2 image with 128-byte inodes, whose timestamps have whole
// seconds, loop-mounted on `mnt` inside the current directory for the
// lifetime of the object. Mounting needs root and a loop device.
class CoarseTimestampFilesystem {
public:
  CoarseTimestampFilesystem() {
    mounted_ = geteuid() == 0 && mkdir("mnt", 0755) == 0 &&
               std::system("truncate -s 4M fs.img && mkfs.ext2 -q -F -I 128 fs.img >/dev/null 2>&1"
                           " && mount -o loop fs.img mnt >/dev/null 2>&1") == 0;
  }
  ~CoarseTimestampFilesystem() {
    if (mounted_) {
      std::system("umount mnt");
    }
  }
  CoarseTimestampFilesystem(const CoarseTimestampFilesystem&) = delete;
  CoarseTimestampFilesystem& operator=(const CoarseTimestampFilesystem&) = delete;

  bool mounted() const { return mounted_; }

private:
  bool mounted_ = false;
};

// Where timestamps are coarse, a file rewritten within the same second with
// the same size looks unchanged to stat; every read must still see the
// content just written.
TEST(ParameterFiles, SeeEveryRewriteWhereTimestampsHaveWholeSeconds) {
  WorkDir dir;
  CoarseTimestampFilesystem filesystem;
  if (!filesystem.mounted()) {
    GTEST_SKIP() << "cannot loop-mount an ext2 image here (needs root, mkfs.ext2 and a loop "
                    "device); the coarse-timestamp case is not checked";
  }
  ASSERT_EQ(chdir("mnt"), 0);
  deck::ParameterFiles files;
  int stale = 0;
  for (int i = 0; i < 400; ++i) {
    const float value = static_cast<float>(1 + i % 2);
    writeFile("r.tmp", i % 2 ? "2" : "1");
    stale += files.real("r.tmp") != value;
    stale += files.textLine("r.tmp")[0] != (i % 2 ? '2' : '1');
  }
  struct stat status {};
  ASSERT_EQ(stat("r.tmp", &status), 0);
  EXPECT_EQ(status.st_mtim.tv_nsec, 0) << "the image's timestamps are finer than expected";
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(stale, 0) << "reads that returned an earlier content";
}

TEST(LeftAdjust, DropsTrailingAndMovesLeadingBlanksBehind) {
  EXPECT_EQ(deck::leftAdjust("  p       "), "p  ");
  EXPECT_EQ(deck::leftAdjust("n p       "), "n p");
  EXPECT_EQ(deck::leftAdjust("          "), "");
  EXPECT_EQ(deck::trimTrailing("55137 1.0   "), "55137 1.0");
}

} // namespace
