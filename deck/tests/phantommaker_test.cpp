// The deck writer's frame: it reads its files again for every deck, and a
// deck appears on disk only complete, with its run script.

#include "deck/input_error.h"
#include "deck/phantom.h"
#include "deck/phantommaker.h"
#include "deck/run_check.h"
#include "deck/source_position_check.h"
#include "geometry/deck_check.h"
#include "geometry/deck_reader.h"
#include "parameter_set.h"
#include "workdir/file_error.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::exists;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

class DeckWriter : public ::testing::Test {
protected:
  DeckWriter() { testing_support::writeParameters(); }

  deck::WrittenDeck write() {
    return deck::phantommaker({-100.0f, 0.0f, -80.0f}, deck::worldBoxFor(1.0f),
                              deck::SourceType::discrete, 0.661f, deck::fileDrivenVariant(),
                              numbering_, files_);
  }

  WorkDir dir_;
  deck::DeckNumbering numbering_;
  deck::ParameterFiles files_;
};

TEST_F(DeckWriter, ReturnsWhatItReadAndSeesEditsBetweenDecks) {
  const deck::WrittenDeck first = write();
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.scriptName, "0001.sh");
  EXPECT_EQ(first.inputs.histories, 1000000);
  EXPECT_EQ(first.inputs.radius, 1.0f);
  writeFile("nps.tmp", "5000");
  writeFile("r.tmp", "2.5");
  const deck::WrittenDeck second = write();
  EXPECT_EQ(second.inputs.histories, 5000);
  EXPECT_EQ(second.inputs.radius, 2.5f);
  EXPECT_NE(readFile("0002.i").find("\nnps      5000\n"), std::string::npos);
  EXPECT_NE(readFile("0002.i").find("    2.500\n"), std::string::npos);
}

// A file that goes bad during the run stops the deck before any of its
// files exists; the next deck takes the number that stayed free.
TEST_F(DeckWriter, FailedReReadLeavesNoFileOfTheDeck) {
  write();
  const struct {
    const char* file;
    const char* content; // nullptr: removed
  } failures[] = {{"sden.tmp", nullptr}, {"nps.tmp", "0"}, {"part.tmp", "Photon"}};
  for (const auto& failure : failures) {
    testing_support::writeParameters(
        {{failure.file,
          failure.content ? std::optional<std::string>(failure.content) : std::nullopt}});
    try {
      write();
      ADD_FAILURE() << failure.file << ": no error";
    } catch (const deck::InputError& error) {
      EXPECT_EQ(error.file(), failure.file);
    }
    EXPECT_FALSE(exists("0002.i")) << failure.file;
    EXPECT_FALSE(exists("0002.sh")) << failure.file;
  }
  testing_support::writeParameters();
  EXPECT_EQ(write().number, 2);
}

// A radius edited during the run that would put the sphere into the body
// stops the deck before any of its files exists.
TEST_F(DeckWriter, ChangedRadiusIsCheckedAgainstTheGeometry) {
  const deck::CheckedRun run = deck::checkRun(files_, deck::fileDrivenVariant());
  const deck::SourceSphereCheck spheres(run);
  spheres.checkPath();
  const deck::SourcePoint point{-100.0f, 0.0f, -80.0f};
  const auto writeChecked = [&] {
    return deck::phantommaker(point, run.box, deck::SourceType::discrete, 0.661f,
                              deck::fileDrivenVariant(), numbering_, files_, &spheres);
  };
  EXPECT_EQ(writeChecked().number, 1);
  writeFile("r.tmp", "2.5");
  EXPECT_EQ(writeChecked().number, 2); // still in the air
  writeFile("r.tmp", "95");
  try {
    writeChecked();
    ADD_FAILURE() << "no error";
  } catch (const deck::InputError& error) {
    EXPECT_EQ(error.file(), "r.tmp");
    EXPECT_NE(std::string(error.what())
                  .find("source radius 95 (changed during the run): the "
                        "source sphere at (-100, 0, -80) reaches into cell"),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(exists("0003.i"));
  EXPECT_FALSE(exists("0003.sh"));
}

// A path near the body needs the engine's point locator; the generator keeps
// it in the working directory, and deckcheck's survey of the run reads it
// there (the decks of a run are one geometry without their source sphere).
TEST_F(DeckWriter, APathNearTheBodyKeepsTheLocatorThatTheChecksRead) {
  testing_support::writeParameters({{"x.tmp", "21.005"}, {"z.tmp", "35"}}); // clear of the skin
  const deck::CheckedRun run = deck::checkRun(files_, deck::fileDrivenVariant());
  deck::SourceSphereCheck(run).checkPath();
  const auto keptLocators = [] {
    int count = 0;
    DIR* listing = opendir(".");
    while (const dirent* entry = readdir(listing))
      count += std::string(entry->d_name).rfind(".quorvelin-locator-", 0) == 0 ? 1 : 0;
    closedir(listing);
    return count;
  };
  ASSERT_EQ(keptLocators(), 1);
  write();
  geometry::CheckOptions options;
  options.sourceCell = deck::kSourceCell;
  options.sourceSphereCells = deck::sourceSphereCells();
  options.measureVolumes = false;
  options.cacheDirectory = ".";
  const geometry::Model deck = geometry::readDeck("0001.i");
  const geometry::CheckReport report = geometry::checkDeck(deck, options);
  EXPECT_FALSE(report.hasErrors());
  EXPECT_EQ(keptLocators(), 1);
}

// A deck whose run script cannot be written is removed again.
TEST_F(DeckWriter, DeckWithoutItsRunScriptIsRemoved) {
  ASSERT_EQ(mkdir("0001.sh", 0755), 0);
  EXPECT_THROW(write(), workdir::FileError);
  EXPECT_FALSE(exists("0001.i"));
}

} // namespace
