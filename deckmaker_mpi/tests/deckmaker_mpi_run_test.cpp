// Runs the real deckmaker_mpi under mpirun in a fresh working directory.
// Every run is bounded by a timeout, so a job that hangs fails the test.

#include "parameter_set.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using testing_support::exists;
using testing_support::linesOf;
using testing_support::ParameterChanges;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::WorkDir;
using testing_support::writeFile;
using testing_support::writeParameters;

namespace {

// The first n of four path points, one value per line (none for n <= 0).
ParameterChanges path(int n) {
  const char* xs[] = {"-100", "-140", "-180", "60"};
  const char* ys[] = {"0", "10", "-20.5", "35"};
  std::string x, y;
  for (int i = 0; i < n; ++i) {
    x += std::string(i ? "\n" : "") + xs[i];
    y += std::string(i ? "\n" : "") + ys[i];
  }
  return {{"n.tmp", std::to_string(n)}, {"x.tmp", x}, {"y.tmp", y}};
}

// The sdef line of the deck for point i of path(), z = -80, energy 0.661.
std::string sourceLine(int i) {
  const char* positions[] = {"  -100.000     0.000", "  -140.000    10.000", "  -180.000   -20.500",
                             "    60.000    35.000"};
  return std::string("sdef cel 1 par 2 erg    0.661 pos") + positions[i] + "   -80.000\n";
}

std::string numberText(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

void writeDecks(int count) {
  for (int number = 1; number <= count; ++number) {
    writeFile(numberText(number) + ".i", "kept\n");
  }
}

// A deck written to its end: the title first, the nps card last.
bool isComplete(const std::string& deck) {
  const std::string last = "\nnps   1000000\n";
  return deck.rfind("c Quorvelin - Adult male\n", 0) == 0 && deck.size() > last.size() &&
         deck.compare(deck.size() - last.size(), last.size(), last) == 0;
}

// The job under mpirun, stopped with status 124 after `seconds`. In the
// sanitizer build the leaks of the MPI library itself are not reported.
std::string jobCommand(int processes, int seconds = 60,
                       const std::string& program = "'" DECKMAKER_MPI_PATH "'") {
  return "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" timeout " + std::to_string(seconds) +
         " '" MPIEXEC_PATH "' --allow-run-as-root --oversubscribe -np " +
         std::to_string(processes) + " " + program;
}

ProgramRun runJob(int processes, int seconds = 60) {
  return runCommand(jobCommand(processes, seconds));
}

std::string runListLine(const std::string& script) {
  return " " + script + std::string(256 - script.size(), ' ') + "\n";
}

std::string batLine(int number) {
  const std::string text = numberText(number);
  return "mcnp5.exe i=" + text + ".i o=" + text + ".o\n";
}

const char* const kEarlierList = " 0009.sh\n";
const char* const kEarlierChain = "./0009.sh &&\necho run done!\n";
const char* const kEarlierScript = "/bin/mcnp5 i=0001.i o=0001.o\n";

struct JobShape {
  const char* name;
  int processes;
  int positions;    // n.tmp; the first of them come from path()
  int decksPresent; // 0001.i onward, left by earlier runs
  int firstNumber;  // the number the first position gets
};

// Names the case in test listings instead of its bytes.
void PrintTo(const JobShape& c, std::ostream* out) {
  *out << c.name;
}

class JobWritesWholePath : public ::testing::TestWithParam<JobShape> {};

TEST_P(JobWritesWholePath, EveryPositionInOrderWithBatScriptAndListLine) {
  const JobShape& c = GetParam();
  WorkDir dir;
  writeParameters(path(c.positions));
  writeDecks(c.decksPresent);
  writeFile("sequence.dat", kEarlierList);
  writeFile("fullrun.sh", kEarlierChain);
  writeFile("0001.sh", kEarlierScript);

  const ProgramRun run = runJob(c.processes);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");

  std::string expectedList;
  for (int i = 0; i < c.positions; ++i) {
    const int number = c.firstNumber + i;
    const std::string deck = readFile(numberText(number) + ".i");
    EXPECT_NE(deck.find(sourceLine(i)), std::string::npos) << "position " << i + 1;
    EXPECT_TRUE(isComplete(deck)) << "position " << i + 1;
    EXPECT_EQ(readFile(numberText(number) + ".bat"), batLine(number));
    if (number != 1) {
      EXPECT_FALSE(exists(numberText(number) + ".sh"));
    }
    expectedList += runListLine(numberText(number) + ".bat");
  }
  EXPECT_FALSE(exists(numberText(c.firstNumber + std::max(c.positions, 0)) + ".i"));
  EXPECT_EQ(readFile("sequence.dat"), c.positions > 0 ? expectedList : kEarlierList);
  for (int number = 1; number <= c.decksPresent; ++number) {
    EXPECT_EQ(readFile(numberText(number) + ".i"), "kept\n");
  }
  EXPECT_EQ(readFile("fullrun.sh"), kEarlierChain);
  EXPECT_EQ(readFile("0001.sh"), kEarlierScript);
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobWritesWholePath,
                         ::testing::Values(JobShape{"one_process_per_position", 3, 3, 0, 1},
                                           JobShape{"after_four_earlier_decks", 2, 2, 4, 5},
                                           JobShape{"fewer_processes_than_positions", 2, 3, 0, 1},
                                           JobShape{"one_process_writes_all", 1, 4, 0, 1},
                                           JobShape{"more_processes_than_positions", 4, 2, 0, 1},
                                           JobShape{"no_positions", 2, 0, 0, 1},
                                           JobShape{"negative_count", 2, -1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The deck of the job is deckmaker's deck for mode, tally and imp p, part
// photon and matx at%, whatever the job's option files hold.
struct SameDeck {
  const char* name;
  ParameterChanges shared;  // given to both programs
  ParameterChanges jobOnly; // given to the job only
};

void PrintTo(const SameDeck& c, std::ostream* out) {
  *out << c.name;
}

class JobDeckMatchesDeckmaker : public ::testing::TestWithParam<SameDeck> {};

TEST_P(JobDeckMatchesDeckmaker, ByteForByte) {
  const SameDeck& c = GetParam();
  std::vector<std::string> serialDecks;
  {
    WorkDir dir;
    writeParameters(c.shared);
    const ProgramRun run = runCommand("timeout 60 '" DECKMAKER_PATH "'");
    ASSERT_EQ(run.status, 0) << run.err;
    for (int number = 1; exists(numberText(number) + ".i"); ++number) {
      serialDecks.push_back(readFile(numberText(number) + ".i"));
    }
  }
  ASSERT_FALSE(serialDecks.empty());

  WorkDir dir;
  writeParameters(c.shared);
  testing_support::applyParameters(c.jobOnly);
  const ProgramRun run = runJob(2);
  ASSERT_EQ(run.status, 0) << run.err;
  for (std::size_t i = 0; i < serialDecks.size(); ++i) {
    const std::string deck = readFile(numberText(static_cast<int>(i) + 1) + ".i");
    EXPECT_EQ(deck, serialDecks[i]) << "deck " << i + 1;
    // The photon options, as the job must write them on its own.
    EXPECT_NE(deck.find(" imp:p=1"), std::string::npos);
    EXPECT_NE(deck.find("\nmode p         \n"), std::string::npos);
    EXPECT_NE(deck.find("sdef cel 1 par 2 "), std::string::npos);
    EXPECT_NE(deck.find("\nf4:p 8   $Rlung\n"), std::string::npos);
    // The tissues as atom fractions: soft tissue's hydrogen by number.
    EXPECT_NE(deck.find("\nm3  1000 6.3110E-01 6000 1.1482E-01 "), std::string::npos);
  }
  EXPECT_FALSE(exists(numberText(static_cast<int>(serialDecks.size()) + 1) + ".i"));
}

INSTANTIATE_TEST_SUITE_P(
    Decks, JobDeckMatchesDeckmaker,
    ::testing::Values(SameDeck{"control_window_defaults", {}, {}},
                      // Every organ tallied: the same added tallies as deckmaker's.
                      SameDeck{"every_organ_tallied", {{"organs.tmp", "all"}}, {}},
                      SameDeck{"two_positions_other_energy_height_radius",
                               {{"n.tmp", "2"},
                                {"x.tmp", "-100\n60"},
                                {"y.tmp", "0\n-35.5"},
                                {"energy.tmp", "1.173"},
                                {"z.tmp", "20"},
                                {"r.tmp", "2.5"}},
                               {}},
                      SameDeck{"spectrum_source",
                               {{"stype.tmp", "2"},
                                {"nspc.tmp", "2"},
                                {"espc.tmp", "0.661\n1.173"},
                                {"pspc.tmp", "0.851\n1"}},
                               {}},
                      SameDeck{"neutron_particle", {}, {{"part.tmp", "neutron"}}},
                      SameDeck{"weight_fractions", {}, {{"matx.tmp", "wt%"}}},
                      SameDeck{"neutron_tally", {}, {{"tally.tmp", "n"}}},
                      SameDeck{"two_importances", {}, {{"imp.tmp", "n,p"}}},
                      SameDeck{"neutron_mode", {}, {{"mode.tmp", "n"}}},
                      SameDeck{"no_mcnp_path", {}, {{"mcnpath.tmp", std::nullopt}}},
                      SameDeck{"no_option_files",
                               {},
                               {{"mode.tmp", std::nullopt},
                                {"tally.tmp", std::nullopt},
                                {"imp.tmp", std::nullopt},
                                {"part.tmp", std::nullopt},
                                {"matx.tmp", std::nullopt},
                                {"mcnpath.tmp", std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failure anywhere ends the whole job with its diagnostic, never a hang.
struct JobFailure {
  const char* name;
  int processes;
  ParameterChanges changes;
  int decksPresent;
  bool runListIsDirectory;
  const char* namedFile;         // the file the diagnostic names
  std::vector<int> decksWritten; // complete decks the job leaves
  int absentDeck;                // a number that stays free (0: none)
};

void PrintTo(const JobFailure& c, std::ostream* out) {
  *out << c.name;
}

class JobFails : public ::testing::TestWithParam<JobFailure> {};

TEST_P(JobFails, EndsEveryProcessWithTheDiagnostic) {
  const JobFailure& c = GetParam();
  WorkDir dir;
  writeParameters(path(3));
  testing_support::applyParameters(c.changes);
  writeDecks(c.decksPresent);
  if (c.runListIsDirectory) {
    ASSERT_EQ(std::system("mkdir sequence.dat"), 0);
  } else {
    writeFile("sequence.dat", kEarlierList);
  }

  const ProgramRun run = runJob(c.processes, 15); // a failed job ends in seconds
  ASSERT_NE(run.status, 124) << "the job hung";
  EXPECT_NE(run.status, 0);
  std::vector<std::string> diagnostics;
  for (const std::string& line : linesOf(run.err)) {
    if (line.rfind("deckmaker_mpi: ", 0) == 0) {
      diagnostics.push_back(line);
    }
  }
  // One line, from one process, whichever failed.
  ASSERT_EQ(diagnostics.size(), 1u) << run.err;
  EXPECT_EQ(diagnostics[0].rfind(std::string("deckmaker_mpi: ") + c.namedFile + ": ", 0), 0u)
      << diagnostics[0];

  for (int number : c.decksWritten) {
    EXPECT_TRUE(isComplete(readFile(numberText(number) + ".i"))) << number;
    EXPECT_EQ(readFile(numberText(number) + ".bat"), batLine(number));
  }
  if (c.absentDeck > 0) {
    EXPECT_FALSE(exists(numberText(c.absentDeck) + ".i"));
    EXPECT_FALSE(exists(numberText(c.absentDeck) + ".bat"));
  }
  // The run list and the run record change only when the whole job succeeds.
  if (!c.runListIsDirectory) {
    EXPECT_EQ(readFile("sequence.dat"), kEarlierList);
  }
  EXPECT_FALSE(exists("runs.tsv"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, JobFails,
    ::testing::Values(
        JobFailure{"count_missing", 3, {{"n.tmp", std::nullopt}}, 0, false, "n.tmp", {}, 1},
        JobFailure{"source_type_not_1_or_2", 3, {{"stype.tmp", "3"}}, 0, false, "stype.tmp", {}, 1},
        JobFailure{"density_missing", 3, {{"sden.tmp", std::nullopt}}, 0, false, "sden.tmp", {}, 1},
        JobFailure{"history_count_zero", 3, {{"nps.tmp", "0"}}, 0, false, "nps.tmp", {}, 1},
        JobFailure{"too_few_numbers_free", 2, {}, 1000, false, "1001.i", {}, 1001},
        JobFailure{"run_list_is_a_directory", 2, {}, 0, true, "sequence.dat", {}, 1},
        JobFailure{"source_sphere_in_the_body",
                   3,
                   {{"z.tmp", "35"}, {"x.tmp", "0\n-140\n-180"}},
                   0,
                   false,
                   "x.tmp/y.tmp",
                   {},
                   1},
        JobFailure{"spectrum_list_short",
                   2,
                   {{"stype.tmp", "2"},
                    {"nspc.tmp", "2"},
                    {"espc.tmp", "0.661"},
                    {"pspc.tmp", "0.851\n1"}},
                   0,
                   false,
                   "espc.tmp",
                   {},
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// The processes must read the same path: here each rank runs in a
// directory of its own, with n.tmp holding 2 for rank 0 and 3 for the others.
TEST(JobStart, ProcessesReadingDifferentPathsStopBeforeWriting) {
  WorkDir dir;
  for (const char* rank : {"0", "1", "2"}) {
    ASSERT_EQ(mkdir(rank, 0755), 0);
    ASSERT_EQ(chdir(rank), 0);
    writeParameters(path(rank[0] == '0' ? 2 : 3));
    ASSERT_EQ(chdir(".."), 0);
  }
  const ProgramRun run = runCommand(
      jobCommand(3, 15, "sh -c 'cd $OMPI_COMM_WORLD_RANK && exec \"" DECKMAKER_MPI_PATH "\"'"));
  ASSERT_NE(run.status, 124) << "the job hung";
  EXPECT_NE(run.status, 0);
  std::vector<std::string> diagnostics;
  for (const std::string& line : linesOf(run.err)) {
    if (line.rfind("deckmaker_mpi: ", 0) == 0) {
      diagnostics.push_back(line);
    }
  }
  ASSERT_EQ(diagnostics.size(), 1u) << run.err;
  EXPECT_EQ(diagnostics[0].rfind("deckmaker_mpi: n.tmp: ", 0), 0u) << diagnostics[0];
  for (const char* rank : {"0", "1", "2"}) {
    EXPECT_FALSE(exists(std::string(rank) + "/0001.i")) << rank;
    EXPECT_FALSE(exists(std::string(rank) + "/sequence.dat")) << rank;
  }
}

// An energy most likely meant in keV is written as asked, with one warning
// for the whole job.
TEST(JobWarnings, AnEnergyAbove20MevIsWrittenWithOneWarning) {
  WorkDir dir;
  writeParameters(path(2));
  writeFile("energy.tmp", "662");
  const ProgramRun run = runJob(2);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "deckmaker_mpi: energy.tmp: warning: 662 MeV; if you meant keV, write 0.662\n");
  EXPECT_NE(readFile("0002.i").find("erg  662.000 pos"), std::string::npos);
}

// One row per deck in runs.tsv, in path order, with the job's one run id.
TEST(JobRecord, RowsForEveryDeckInPathOrder) {
  WorkDir dir;
  writeParameters(path(4));
  const ProgramRun run = runJob(3);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = linesOf(readFile("runs.tsv"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "run\ttime\tdeck\tscript\tx\ty\tz\tr\tsource\tenergy\tparticle\tnps");
  const char* positions[] = {"-100\t0", "-140\t10", "-180\t-20.5", "60\t35"};
  const std::string runId = lines[1].substr(0, lines[1].find('\t'));
  for (int i = 0; i < 4; ++i) {
    const std::string& row = lines[static_cast<std::size_t>(i) + 1];
    EXPECT_EQ(row.rfind(runId + "\t", 0), 0u) << row;
    const std::string number = numberText(i + 1);
    EXPECT_NE(row.find("\t" + number + "\t" + number + ".bat\t" + positions[i] +
                       "\t-80\t1\tdiscrete\t0.661\tphoton\t1000000"),
              std::string::npos)
        << row;
  }
}

TEST(JobCommandLine, HelpVersionAndUnknownArgumentTouchNoFile) {
  WorkDir dir;
  writeParameters();
  const struct {
    const char* arguments;
    int status;
    const char* outStart;
    const char* errStart;
  } cases[] = {{"--help", 0, "Usage: deckmaker_mpi\n", ""},
               {"--version", 0, "deckmaker_mpi (Quorvelin) ", ""},
               {"--bogus", 2, "", "deckmaker_mpi: unknown option '--bogus'\nUsage: deckmaker_mpi"}};
  for (const auto& c : cases) {
    const ProgramRun run = runCommand("'" DECKMAKER_MPI_PATH "' " + std::string(c.arguments));
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    EXPECT_FALSE(exists("0001.i")) << c.arguments;
    EXPECT_FALSE(exists("sequence.dat")) << c.arguments;
  }
}

// Two jobs in one directory at the same time never write the same number.
TEST(JobsTogether, NeverShareADeckNumber) {
  WorkDir dir;
  writeParameters(path(4));
  const std::string job = jobCommand(4) + " >/dev/null 2>&1";
  const std::string both =
      "(" + job + "; echo $? >first.txt) & (" + job + "; echo $? >second.txt) & wait";
  ASSERT_EQ(std::system(both.c_str()), 0);
  EXPECT_EQ(readFile("first.txt"), "0\n");
  EXPECT_EQ(readFile("second.txt"), "0\n");
  for (int number = 1; number <= 8; ++number) {
    const std::string deck = readFile(numberText(number) + ".i");
    EXPECT_TRUE(isComplete(deck)) << number;
    EXPECT_EQ(readFile(numberText(number) + ".bat"), batLine(number));
  }
  EXPECT_FALSE(exists("0009.i"));
}

} // namespace
