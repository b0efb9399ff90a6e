// dosetable under file faults: a FIFO or a device where a deck or an output
// should be, links planted under the files it writes, a full disk. Nothing
// is waited on, nothing followed, nothing cut under a final name.

#include "program_run.h"
#include "run_dir.h"
#include "small_disk.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::exists;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

const std::string kDosetable = DOSETABLE_PATH;

// Decks 4 to 6 with their outputs, and the run list naming them.
void writeRun() {
  test_outputs::writeRunDeck(GOLDEN_DIR, 4, -100, 0, -80);
  test_outputs::writeRunDeck(GOLDEN_DIR, 5, 0, -100, -80);
  test_outputs::writeRunDeck(GOLDEN_DIR, 6, 100, 0, -80);
  writeFile("sequence.dat", " 0004.sh\n 0005.sh\n 0006.sh\n");
}

bool isLink(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Names holding ".part": a temporary file left behind.
int temporaryFiles() {
  int count = 0;
  DIR* dir = opendir(".");
  while (const dirent* entry = readdir(dir))
    count += std::string(entry->d_name).find(".part") != std::string::npos;
  closedir(dir);
  return count;
}

TEST(DosetableFaults, NoInputIsWaitedOnOrReadWithoutEnd) {
  testing_support::WorkDir dir;
  writeRun();
  unlink("0005.o");
  ASSERT_EQ(mkfifo("0005.o", 0644), 0);
  unlink("0006.i");
  ASSERT_EQ(symlink("/dev/zero", "0006.i"), 0);
  const auto run = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("dosetable: 0005.o: a FIFO, not a regular file\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("dosetable: 0006.i: a device, not a regular file\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(linesOf(readFile("doses.csv")).size(), 1u + 16u);

  unlink("sequence.dat");
  ASSERT_EQ(mkfifo("sequence.dat", 0644), 0);
  const auto list = runCommand(kDosetable + " --no-plots");
  EXPECT_NE(list.status, 0);
  EXPECT_NE(list.err.find("sequence.dat: a FIFO, not a regular file"), std::string::npos)
      << list.err;
}

TEST(DosetableFaults, LinksPlantedUnderItsFilesAreReplacedNeverWrittenThrough) {
  testing_support::WorkDir dir;
  writeRun();
  writeFile("victim", "victim\n");
  for (const char* name : {"doses.csv", "doses.json", "dose_along_path.png"})
    ASSERT_EQ(symlink("victim", name), 0);
  const auto run = runCommand(kDosetable + " --json");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readFile("victim"), "victim\n");
  for (const char* name : {"doses.csv", "doses.json", "dose_along_path.png"}) {
    EXPECT_FALSE(isLink(name)) << name;
    EXPECT_GT(readFile(name).size(), 100u) << name;
  }
  EXPECT_EQ(readFile("dose_along_path.png").substr(0, 4), "\x89PNG");
}

TEST(DosetableFaults, AFullDiskKeepsTheEarlierFilesAndSaysWhy) {
  testing_support::WorkDir dir;
  testing_support::SmallDisk disk("4m");
  if (!disk.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): full-disk faults not tested";
  writeRun();
  // An earlier table of this program (no rows), kept whole.
  writeFile("doses.csv", "deck,organ\n");
  writeFile("dose_along_path.png", "earlier picture\n");
  testing_support::leaveFreeBlocks(0);
  // What it prints goes beside the full disk.
  const std::string out = dir.path() + "/out.txt", err = dir.path() + "/err.txt";
  const int status = std::system((kDosetable + " >" + out + " 2>" + err).c_str());
  const testing_support::ProgramRun run{WEXITSTATUS(status), readFile(out), readFile(err)};
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("dosetable: doses.csv: cannot be written: No space left on device\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("dose_along_path.png: cannot be written: No space left on device"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(readFile("doses.csv"), "deck,organ\n");
  EXPECT_EQ(readFile("dose_along_path.png"), "earlier picture\n");
  EXPECT_EQ(temporaryFiles(), 0);
  EXPECT_EQ(run.out.find("written: doses.csv"), std::string::npos) << run.out;
}

std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// The absorbed and equivalent dose of one tissue in tissue_doses.csv.
std::pair<double, double> tissueDose(const std::string& tissue) {
  for (const std::string& line : linesOf(readFile("tissue_doses.csv"))) {
    const auto row = csvFields(line);
    if (row.size() > 8 && row[4] == tissue)
      return {std::stod(row[6]), row[8].empty() ? NAN : std::stod(row[8])};
  }
  ADD_FAILURE() << "no row of " << tissue;
  return {NAN, NAN};
}

std::string replacedIn(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(DosetableFaults, TheRadiationWeightingFactorIsTheTallysParticlesNotTheSources) {
  // A neutron source of 0.1 and 10 MeV at equal weight (mode n p): the
  // photon tallies of the brain weigh 1; with the brain's deposition tally
  // made a neutron tally, ICRP 103's function averaged over the two lines,
  // (10.02155 + 8.80942) / 2 = 9.41549 (at their mean energy, 5.05 MeV, it
  // would be 11.972).
  struct Case {
    const char* brainTally;
    double factor;
  };
  const Case cases[] = {{"f66:p 17", 1.0}, {"f66:n 17", 9.41549}};
  for (const Case& c : cases) {
    testing_support::WorkDir dir;
    test_outputs::writeRunDeck(GOLDEN_DIR, 4, -100, 0, -80);
    std::string deck = readFile("0004.i");
    deck = replacedIn(deck, "mode p ", "mode n p");
    deck = replacedIn(deck, "sdef cel 1 par 2 erg    0.661", "sdef cel 1 par 1 erg d1");
    deck = replacedIn(deck, "nps ", "si1 l 0.1 10\nsp1 1 1\nnps ");
    deck = replacedIn(deck, "f66:p 17", c.brainTally);
    writeFile("0004.i", deck);
    const auto run = runCommand(kDosetable + " 4 --no-plots");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto brain = tissueDose("brain");
    EXPECT_NEAR(brain.second / brain.first, c.factor, 5e-5) << c.brainTally;
    const auto liver = tissueDose("liver");
    EXPECT_NEAR(liver.second / liver.first, 1.0, 1e-9) << c.brainTally;
  }
}

} // namespace
