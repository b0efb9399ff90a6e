// dosetable under file faults: a FIFO or a device where a deck or an output
// should be, links planted under the files it writes, a full disk. Nothing
// is waited on, nothing followed, nothing cut under a final name.

#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"
#include "program_run.h"
#include "run_dir.h"
#include "small_disk.h"
#include "work_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_outputs::csvFields;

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

// No "inf" or "nan" in a table: every number written is one a double holds.
bool holdsOnlyFiniteNumbers(const std::string& text) {
  for (const char* word : {"inf", "nan", "INF", "NAN"})
    if (text.find(word) != std::string::npos)
      return false;
  return true;
}

TEST(DosetableFaults, NumbersOutsideTheirPhysicalRangeAreRefusedBeforeAnythingIsWritten) {
  // Each option and each dwell entry at the ends of a double's range, at 0
  // and negative. The others take a value in range; the refused run leaves
  // the earlier tables as they were.
  struct Case {
    std::string arguments;
    std::string dwell; // the dwell file's text, when --dwell dwell.txt is given
    int status;
    std::string message; // the line on standard error; "" for none
  };
  const std::string rate = " --source-rate 1e6 --dwell-seconds 60";
  std::vector<Case> cases;
  for (const char* value : {"1e308", "1e-308", "0", "-5"}) {
    const std::string v = value;
    cases.push_back({" --source-rate " + v + " --dwell-seconds 60", "", 2,
                     "--source-rate " + v + ": particles per second from 1e-06 to 1e+22"});
    cases.push_back({" --activity " + v + " --yield 0.85 --dwell-seconds 60", "", 2,
                     "--activity " + v + ": becquerel from 1e-06 to 1e+20"});
    cases.push_back({" --activity 3.7e7 --yield " + v + " --dwell-seconds 60", "", 2,
                     v == "1e308" ? "--yield 1e308: photons per decay, at most 100; 1e+308 % is "
                                    "--yield 1e+306"
                                  : "--yield " + v + ": photons per decay from 1e-09 to 100"});
    cases.push_back({" --source-rate 1e6 --dwell-seconds " + v, "", 2,
                     "--dwell-seconds " + v + ": seconds from 1e-06 to 1e+09"});
    cases.push_back({" --source-rate 1e6 --speed " + v, "", 2,
                     "--speed " + v + ": cm per second from 1e-06 to 3e+10"});
  }
  for (const char* value : {"1e308", "1e-308"})
    cases.push_back({" --source-rate 1e6 --dwell dwell.txt", std::string("60\n") + value + "\n60\n",
                     1,
                     std::string("dwell.txt:2: '") + value +
                         "': seconds 0, or from 1e-06 to 1e+09: no dose along the path"});
  cases.push_back({" --source-rate 1e6 --dwell dwell.txt", "60\n-5\n60\n", 1,
                   "dwell.txt:2: '-5' is no number of seconds (one number >= 0 per line): no dose "
                   "along the path"});
  // A stay of 0 s is no overflow: the source passes without stopping.
  cases.push_back({" --source-rate 1e6 --dwell dwell.txt", "60\n0\n60\n", 0, ""});
  // The largest values in range together stay finite (a yield of 100 is
  // taken with the warning that it looks like a percentage).
  const std::string hundred = "warning: --yield 100: photons per decay; 100 % is --yield 1";
  cases.push_back({" --activity 1e20 --yield 100 --dwell-seconds 1e9", "", 0, hundred});
  cases.push_back({" --activity 1e20 --yield 100 --speed 1e-6", "", 0, hundred});
  // A yield that looks like a percentage is taken, with a warning.
  cases.push_back({" --activity 3.7e7 --yield 85.1 --dwell-seconds 60", "", 0,
                   "warning: --yield 85.1: photons per decay; 85.1 % is --yield 0.851"});
  for (const Case& c : cases) {
    testing_support::WorkDir dir;
    writeRun();
    writeFile("doses.csv", "deck,organ\n");
    writeFile("path_dose.csv", "earlier\n");
    std::string arguments = c.arguments;
    if (!c.dwell.empty())
      writeFile("dwell.txt", c.dwell);
    const auto run = runCommand(kDosetable + " --no-plots" + arguments);
    EXPECT_EQ(run.status, c.status) << arguments << ": " << run.err;
    // A usage error is followed by the usage.
    const auto lines = linesOf(run.err);
    if (c.message.empty())
      EXPECT_EQ(run.err, "") << arguments;
    else
      EXPECT_EQ(lines.empty() ? "" : lines[0], "dosetable: " + c.message) << arguments;
    if (c.status == 2) {
      EXPECT_EQ(readFile("doses.csv"), "deck,organ\n") << arguments;
      EXPECT_FALSE(exists("tissue_doses.csv")) << arguments;
    }
    if (c.status != 0) {
      EXPECT_EQ(readFile("path_dose.csv"), "earlier\n") << arguments;
    }
    for (const char* table : {"doses.csv", "tissue_doses.csv", "path_dose.csv"})
      EXPECT_TRUE(holdsOnlyFiniteNumbers(readFile(table))) << arguments << ": " << table;
  }
}

TEST(DosetableFaults, AnOutputWhoseValuesOverflowADoseIsLeftOutNamingItsTally) {
  testing_support::WorkDir dir;
  writeRun();
  // Deck 5's lung deposition (its tally 6, second print) made 1e300 MeV/g per
  // source particle: its dose rate at 1e22 particles per second overflows.
  std::string output = readFile("0005.o");
  const std::size_t print = output.find("1tally        6");
  ASSERT_NE(print, std::string::npos);
  const std::size_t value = output.find("1.00000E-05", print);
  ASSERT_NE(value, std::string::npos);
  output.replace(value, 11, "1.00000+300");
  writeFile("0005.o", output);
  long line = 1;
  for (std::size_t i = 0; i < print; ++i)
    line += output[i] == '\n';
  writeFile("path_dose.csv", "earlier\n");
  const auto run = runCommand(kDosetable + " --no-plots --activity 1e20 --yield 100 "
                                           "--dwell-seconds 1e9");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("dosetable: 0005.o:" + std::to_string(line) +
                         ": tally 6 (Rlung): its dose times the source rate 1e+22 per second is "
                         "beyond the range of a double\n"),
            std::string::npos)
      << run.err;
  for (const char* table : {"doses.csv", "tissue_doses.csv", "path_dose.csv"})
    EXPECT_TRUE(holdsOnlyFiniteNumbers(readFile(table))) << table;

  // Without a source rate the dose, 1.6e290 Gy, is a double, but the 1 sigma
  // of the lungs' mass mean would overflow: refused before anything is
  // written, the earlier tables kept.
  writeFile("doses.csv", "deck,organ\n");
  std::remove("tissue_doses.csv");
  const auto tissues = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(tissues.status, 1);
  EXPECT_EQ(tissues.err, "dosetable: 0005.o: the dose of lungs from its values is beyond the "
                         "range of a double: no tissue doses\n");
  EXPECT_EQ(readFile("doses.csv"), "deck,organ\n");
  EXPECT_FALSE(exists("tissue_doses.csv"));
}

// --merge takes independent runs of one deck only: runs of two source
// positions, a file twice or a copy of it are refused with one line naming
// both files, and nothing is listed.
TEST(DosetableFaults, MergesOfOtherDecksOrOfOneRunTwiceAreRefused) {
  testing_support::WorkDir dir;
  writeFile("0004.i", test_outputs::deckAt(GOLDEN_DIR, -100, 0, -80));
  writeFile("0005.i", test_outputs::deckAt(GOLDEN_DIR, 0, -100, -80));
  for (const char* deck : {"0004", "0005"})
    ASSERT_EQ(
        runCommand(std::string(MCNP_STANDIN_PATH) + " i=" + deck + ".i o=" + deck + ".o").status,
        0);
  writeFile("copy.o", readFile("0004.o"));
  struct Case {
    const char* files;
    std::string message;
  };
  const Case cases[] = {
      {"0004.o 0005.o", "0005.o: its input (echoed at its top) is not that of 0004.o: not a run "
                        "of the same deck, nothing merged"},
      {"0004.o 0004.o", "0004.o: the same run as 0004.o (the same input, random numbers and "
                        "histories): one run counted twice, nothing merged"},
      {"0004.o copy.o", "copy.o: the same run as 0004.o (the same input, random numbers and "
                        "histories): one run counted twice, nothing merged"},
  };
  for (const Case& c : cases) {
    const auto run = runCommand(kDosetable + " --merge " + c.files);
    EXPECT_EQ(run.status, 1) << c.files;
    EXPECT_EQ(run.out, "") << c.files;
    EXPECT_EQ(run.err, "dosetable: " + c.message + "\n") << c.files;
  }
}

// A MCTAL file beside an output that is not finished (cut inside its last
// chart line, or a dump of no histories) leaves its deck out, naming the
// file and line; the other decks' rows are written.
TEST(DosetableFaults, AnUnfinishedMctalFileLeavesItsDeckOut) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"cut inside its last line",
       [](const std::string& text) { return text.substr(0, text.size() - 3); },
       "(no line feed): the file is cut short: not the MCTAL file of 0005.o"},
      {"no histories",
       [](const std::string& text) {
         std::string header = text.substr(0, text.find('\n'));
         const std::size_t at = header.find("1000000");
         return header.replace(at, 7, "      0") + text.substr(text.find('\n'));
       },
       "0005.mctal:1: the MCTAL header counts 0 histories: the run has no results yet: not the "
       "MCTAL file of 0005.o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::WorkDir dir;
    writeRun();
    writeFile("0005.mctal", c.damage(mcnp::mctalText(mcnp::readMcnpOutput("0005.o"), "mcnp6")));
    const auto run = runCommand(kDosetable + " --no-plots");
    EXPECT_EQ(run.status, 1);
    const auto lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("dosetable: 0005.mctal:", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    EXPECT_EQ(linesOf(readFile("doses.csv")).size(), 1u + 2u * 16u);
  }
}

} // namespace
