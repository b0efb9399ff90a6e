/*
 * Checks, on real files in a working directory made for each test, that decks get the lowest free
 * numbers from 1 to 1001 and that nothing already there is replaced. The directory holds the
 * state: a name such as 0001.i that exists in any form makes its number taken, also for a second
 * DeckNumbering object. Each test creates its WorkDir first, since all file names are relative,
 * then lays out the existing entries and claims numbers. When the numbers run out, a FileError is
 * expected.
 */
#include "deck/deck_numbering.h"
#include "deck/number_format.h"
#include "work_dir.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing_support::exists;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

struct NumberingCase {
  const char* name;
  std::vector<std::string> present; // files ('/' suffix: directory) before the run
  std::vector<int> expected;        // numbers of three decks in a row
};

class Numbering : public ::testing::TestWithParam<NumberingCase> {};

// Each deck's text contains its expected number, so reading it back shows that claimNext both
// returned the number and wrote that very file. One DeckNumbering object serves all three claims.
TEST_P(Numbering, ChoosesTheLowestFreeNumbers) {
  const NumberingCase& c = GetParam();
  WorkDir dir;
  for (const std::string& name : c.present) {
    if (name.back() == '/') {
      ASSERT_EQ(mkdir(name.substr(0, name.size() - 1).c_str(), 0755), 0);
    } else {
      writeFile(name, "old\n");
    }
  }
  deck::DeckNumbering numbering;
  for (int expected : c.expected) {
    const std::string text = "deck " + std::to_string(expected) + "\n";
    EXPECT_EQ(numbering.claimNext(text), expected);
    EXPECT_EQ(testing_support::readFile(workdir::deckName(expected)), text);
  }
  // Decks never contain "old", so an unchanged text proves the file was left alone. Directories
  // are skipped, having no text to read.
  for (const std::string& name : c.present) {
    if (name.back() != '/') {
      EXPECT_EQ(testing_support::readFile(name), "old\n") << name << " was replaced";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decks, Numbering,
    ::testing::Values(
        NumberingCase{"empty_directory", {}, {1, 2, 3}},
        NumberingCase{"after_0001_to_0004", {"0001.i", "0002.i", "0003.i", "0004.i"}, {5, 6, 7}},
        NumberingCase{"gap_at_0001_filled_first", {"0002.i"}, {1, 3, 4}},
        NumberingCase{"run_script_and_output_do_not_count", {"0001.sh", "0001.o"}, {1, 2, 3}},
        NumberingCase{"directory_counts_as_taken", {"0001.i/"}, {2, 3, 4}},
        NumberingCase{"gaps_present_before_the_run", {"0001.i", "0003.i", "0005.i"}, {2, 4, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Numbering, AllNumbersTakenStopsWithoutReplacingAnyDeck) {
  WorkDir dir;
  for (int n = 1; n <= workdir::kLastDeckNumber; ++n) {
    writeFile(workdir::numberText(n) + ".i", "old\n");
  }
  deck::DeckNumbering numbering;
  EXPECT_THROW(numbering.claimNext("new\n"), workdir::FileError);
  EXPECT_EQ(testing_support::readFile("1001.i"), "old\n");
}

TEST(Numbering, LastFreeNumberIs1001) {
  WorkDir dir;
  for (int n = 1; n < workdir::kLastDeckNumber; ++n) {
    writeFile(workdir::numberText(n) + ".i", "");
  }
  deck::DeckNumbering numbering;
  EXPECT_EQ(numbering.claimNext("new\n"), 1001);
  // The first claim has used up 1001, so the same object must now fail rather than go on to 1002.
  EXPECT_THROW(numbering.claimNext("new\n"), workdir::FileError);
}

TEST(Numbering, TooFewFreeNumbersForThePathAreRefusedBeforeWriting) {
  WorkDir dir;
  // Fills 1 to 999, which leaves two numbers.
  for (int n = 1; n < workdir::kLastDeckNumber - 1; ++n) {
    writeFile(workdir::numberText(n) + ".i", "");
  }
  EXPECT_NO_THROW(deck::checkFreeDeckNumbers(2)); // 1000 and 1001
  try {
    // The message still reports two free numbers after the call above, so the check itself claims
    // none.
    deck::checkFreeDeckNumbers(3);
    FAIL() << "no error";
  } catch (const workdir::FileError& error) {
    EXPECT_STREQ(error.what(),
                 "1001.i: only 2 of the deck numbers 0001 to 1001 are free, the path has 3 "
                 "positions");
  }
}

TEST(Numbering, TwoGeneratorsInOneDirectoryNeverShareANumber) {
  WorkDir dir;
  deck::DeckNumbering first, second;
  std::vector<int> taken;
  for (int i = 0; i < 3; ++i) {
    // The claims alternate, so each object has to notice the number the other took since its own
    // last claim; counting on from its own would give 2 twice.
    taken.push_back(first.claimNext("first\n"));
    taken.push_back(second.claimNext("second\n"));
  }
  EXPECT_EQ(taken, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(exists("0006.i"));
}

// A link planted under a deck name counts as taken and is never followed;
// no temporary file stays behind.
TEST(Numbering, PlantedLinkIsSkippedAndItsTargetKept) {
  WorkDir dir;
  writeFile("victim", "victim\n");
  ASSERT_EQ(symlink("victim", "0001.i"), 0);
  // This link has no target, so a test that follows links would report 0002.i as absent. Getting 3
  // shows that the link itself counts.
  ASSERT_EQ(symlink("missing", "0002.i"), 0);
  deck::DeckNumbering numbering;
  EXPECT_EQ(numbering.claimNext("deck\n"), 3);
  EXPECT_EQ(testing_support::readFile("victim"), "victim\n");
  DIR* listing = opendir(".");
  int entries = 0;
  while (readdir(listing) != nullptr) {
    ++entries;
  }
  closedir(listing);
  // A leftover temporary file would make this seven.
  EXPECT_EQ(entries, 6); // ".", "..", victim, 0001.i, 0002.i, 0003.i
}

} // namespace
