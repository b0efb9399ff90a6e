/*
 * Exercises replacing files and publishing temporary ones on a real directory, including symbolic
 * links and names that are taken. Each test works inside its own WorkDir and compares the exact
 * number of entries at the end, so a leftover temporary file shows up as one too many. The counts
 * hold only if the directory starts out empty.
 */
#include "deck/output_file.h"
#include "deck/write_error.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// Names in the working directory, "." and ".." left out.
int entryCount() {
  DIR* listing = opendir(".");
  int count = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    count += name != "." && name != "..";
  }
  closedir(listing);
  return count;
}

TEST(ReplaceFile, ReplacesTheFileOrTheLinkNeverItsTarget) {
  WorkDir dir;
  writeFile("list", "old\n");
  writeFile("victim", "victim\n");
  ASSERT_EQ(symlink("victim", "linked"), 0);
  deck::replaceFile("list", "new\n");
  deck::replaceFile("linked", "new\n");
  deck::replaceFile("fresh", std::string(200000, 'x'));
  EXPECT_EQ(readFile("list"), "new\n");
  EXPECT_EQ(readFile("linked"), "new\n");
  EXPECT_EQ(readFile("victim"), "victim\n");
  EXPECT_EQ(readFile("fresh").size(), 200000u);
  struct stat info {};
  // lstat looks at the name itself. stat would follow a link that had survived and report its
  // regular target, hiding the failure.
  ASSERT_EQ(lstat("linked", &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // The four are list, victim, linked and fresh.
  EXPECT_EQ(entryCount(), 4); // no temporary file left
}

TEST(ReplaceFile, FailureNamesTheFileAndLeavesNoTemporaryFile) {
  WorkDir dir;
  // A folder holding the name makes the replacement fail, since a file cannot be renamed over it.
  ASSERT_EQ(mkdir("sequence.dat", 0755), 0);
  try {
    deck::replaceFile("sequence.dat", "list\n");
    FAIL() << "no error";
  } catch (const deck::WriteError& error) {
    EXPECT_EQ(error.file(), "sequence.dat");
  }
  EXPECT_EQ(entryCount(), 1);
  EXPECT_THROW(deck::checkReplaceable("sequence.dat"), deck::WriteError);
  writeFile("fullrun.sh", "");
  EXPECT_NO_THROW(deck::checkReplaceable("fullrun.sh"));
  // A name that does not exist yet counts as replaceable.
  EXPECT_NO_THROW(deck::checkReplaceable("absent"));
}

TEST(TemporaryFile, LinksOnlyToAFreeNameAndRemovesItself) {
  WorkDir dir;
  writeFile("0001.i", "kept\n");
  {
    // The inner block ends the object's life before the entries are counted. A refused linkAs
    // leaves it usable, so the next free name can be tried with the same content.
    deck::TemporaryFile deck("deck\n", "0001.i");
    EXPECT_FALSE(deck.linkAs("0001.i"));
    EXPECT_TRUE(deck.linkAs("0002.i"));
  }
  EXPECT_EQ(readFile("0001.i"), "kept\n");
  EXPECT_EQ(readFile("0002.i"), "deck\n");
  EXPECT_EQ(entryCount(), 2);
}

} // namespace
