// Runs the real deckmaker in a fresh working directory.

#include "parameter_set.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::exists;
using testing_support::linesOf;
using testing_support::ParameterChanges;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::WorkDir;
using testing_support::writeFile;
using testing_support::writeParameters;

namespace {

// `prefix` is shell text put before the program (a resource limit).
ProgramRun runDeckmaker(const std::string& prefix = "") {
  return testing_support::runCommand(prefix + " '" DECKMAKER_PATH "'");
}

TEST(DeckmakerRun, ThreePositionsWriteDecksScriptsListAndChain) {
  WorkDir dir;
  writeParameters({{"n.tmp", "3"}, {"x.tmp", "-100\n-140\n-180\n-200"}, {"y.tmp", "0\n0\n0\n0"}});
  const ProgramRun run = runDeckmaker();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* number : {"0001", "0002", "0003"}) {
    EXPECT_TRUE(exists(std::string(number) + ".i"));
    EXPECT_EQ(readFile(std::string(number) + ".sh"),
              "/bin/mcnp5 i=" + std::string(number) + ".i o=" + number + ".o\n");
  }
  EXPECT_FALSE(exists("0004.i")); // x.tmp's fourth line is not used
  const std::vector<std::string> list = linesOf(readFile("sequence.dat"));
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].size(), 257u);
    EXPECT_EQ(list[i].substr(0, 8), " 000" + std::to_string(i + 1) + ".sh");
  }
  EXPECT_EQ(readFile("fullrun.sh"), "./0001.sh &&\n./0002.sh &&\n./0003.sh &&\necho run done!\n");
  // The sequencer shows every run script.
  EXPECT_EQ(run.out, "/bin/mcnp5 i=0001.i o=0001.o\n/bin/mcnp5 i=0002.i o=0002.o\n"
                     "/bin/mcnp5 i=0003.i o=0003.o\n");
}

TEST(DeckmakerRun, ZeroPositionsWriteOnlyTheClosingLine) {
  WorkDir dir;
  writeParameters({{"n.tmp", "0"}, {"x.tmp", ""}, {"y.tmp", ""}});
  ASSERT_EQ(runDeckmaker().status, 0);
  EXPECT_EQ(readFile("fullrun.sh"), "echo run done!\n");
  EXPECT_EQ(readFile("sequence.dat"), "");
  EXPECT_FALSE(exists("0001.i"));
}

TEST(DeckmakerRun, SecondRunNumbersAfterTheFirstAndListsOnlyItsOwnDecks) {
  WorkDir dir;
  writeParameters({{"n.tmp", "2"}, {"x.tmp", "-100\n-140"}, {"y.tmp", "0\n0"}});
  ASSERT_EQ(runDeckmaker().status, 0);
  ASSERT_EQ(runDeckmaker().status, 0);
  EXPECT_TRUE(exists("0004.i"));
  EXPECT_EQ(readFile("fullrun.sh"), "./0003.sh &&\n./0004.sh &&\necho run done!\n");
  EXPECT_EQ(linesOf(readFile("sequence.dat")).size(), 2u);
}

TEST(DeckmakerRun, EachSourceTypeNeedsOnlyItsOwnInputs) {
  {
    WorkDir dir; // fresh directory, spectrum chosen: no energy.tmp exists
    writeParameters(
        {{"stype.tmp", "2"}, {"nspc.tmp", "1"}, {"espc.tmp", "0.661"}, {"pspc.tmp", "0.851"}});
    std::remove("energy.tmp");
    const ProgramRun run = runDeckmaker();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile("0001.i").find("si1 l    0.661\n"), std::string::npos);
  }
  {
    WorkDir dir; // discrete chosen: no spectrum files exist
    writeParameters();
    const ProgramRun run = runDeckmaker();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(readFile("0001.i").find("sdef cel 1 par 2 erg    0.661 pos"), std::string::npos);
  }
}

struct BadInput {
  const char* name;
  ParameterChanges changes;
  const char* file;       // the file the diagnostic names
  bool leavesTwoLineDeck; // failure after the deck's first lines
};

class DeckmakerBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(DeckmakerBadInput, StopsWithOneLineNamingTheFile) {
  const BadInput& c = GetParam();
  WorkDir dir;
  writeParameters({{"n.tmp", "2"}, {"x.tmp", "-100\n-140"}, {"y.tmp", "0\n0"}});
  testing_support::applyParameters(c.changes);
  writeFile("sequence.dat", "earlier list\n");
  writeFile("fullrun.sh", "earlier chain\n");

  const ProgramRun run = runDeckmaker();
  EXPECT_NE(run.status, 0);
  const std::vector<std::string> lines = linesOf(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind(std::string("deckmaker: ") + c.file + ": ", 0), 0u) << lines[0];

  if (c.leavesTwoLineDeck) {
    EXPECT_EQ(readFile("0001.i"), "c Quorvelin - Adult male\nc Cell Cards\n");
    EXPECT_EQ(readFile("0001.sh"), "/bin/mcnp5 i=0001.i o=0001.o\n");
    EXPECT_EQ(readFile("fullrun.sh"), ""); // no deck finished: no chain line, no closing line
  } else {
    EXPECT_FALSE(exists("0001.i"));
    EXPECT_FALSE(exists("0001.sh"));
    const bool driverRead =
        std::string("stype.tmp energy.tmp n.tmp x.tmp y.tmp z.tmp r.tmp").find(c.file) !=
        std::string::npos;
    if (driverRead) { // nothing written before is changed
      EXPECT_EQ(readFile("sequence.dat"), "earlier list\n");
      EXPECT_EQ(readFile("fullrun.sh"), "earlier chain\n");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ParameterFiles, DeckmakerBadInput,
    ::testing::Values(
        BadInput{"stype_missing", {{"stype.tmp", std::nullopt}}, "stype.tmp", false},
        BadInput{"stype_not_1_or_2", {{"stype.tmp", "3"}}, "stype.tmp", false},
        BadInput{"stype_text", {{"stype.tmp", "one"}}, "stype.tmp", false},
        BadInput{"energy_missing", {{"energy.tmp", std::nullopt}}, "energy.tmp", false},
        BadInput{"energy_empty", {{"energy.tmp", ""}}, "energy.tmp", false},
        BadInput{"n_with_decimal_point", {{"n.tmp", "4.0"}}, "n.tmp", false},
        BadInput{"n_empty", {{"n.tmp", ""}}, "n.tmp", false},
        BadInput{"x_fewer_values", {{"x.tmp", "-100"}}, "x.tmp", false},
        BadInput{"x_two_values_on_one_line", {{"x.tmp", "-100 -140"}}, "x.tmp", false},
        BadInput{"y_text", {{"y.tmp", "0\nzero"}}, "y.tmp", false},
        BadInput{"z_missing", {{"z.tmp", std::nullopt}}, "z.tmp", false},
        BadInput{"r_text", {{"r.tmp", "one cm"}}, "r.tmp", false},
        BadInput{"nspc_missing_for_spectrum",
                 {{"stype.tmp", "2"}, {"nspc.tmp", std::nullopt}},
                 "nspc.tmp",
                 false},
        BadInput{"smat_empty", {{"smat.tmp", ""}}, "smat.tmp", false},
        BadInput{"matx_neither_at_nor_wt", {{"matx.tmp", " at%"}}, "matx.tmp", false},
        BadInput{"nps_with_decimal_point", {{"nps.tmp", "1e6"}}, "nps.tmp", false},
        BadInput{"sden_missing", {{"sden.tmp", std::nullopt}}, "sden.tmp", false},
        BadInput{"mode_empty", {{"mode.tmp", ""}}, "mode.tmp", true},
        BadInput{"tally_missing", {{"tally.tmp", std::nullopt}}, "tally.tmp", true},
        BadInput{"imp_missing", {{"imp.tmp", std::nullopt}}, "imp.tmp", true},
        BadInput{"part_names_no_particle", {{"part.tmp", "Photon"}}, "part.tmp", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeckmakerBadInputs, MissingMcnpPathLeavesAnEmptyDeckHoldingItsNumber) {
  WorkDir dir;
  writeParameters();
  std::remove("mcnpath.tmp");
  const ProgramRun run = runDeckmaker();
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("deckmaker: mcnpath.tmp: ", 0), 0u) << run.err;
  EXPECT_EQ(readFile("0001.i"), "");
  EXPECT_FALSE(exists("0001.sh"));
}

TEST(DeckmakerBadInputs, SpectrumFileShortOfValuesLeavesDeckEndingAtSdef) {
  WorkDir dir;
  writeParameters({{"stype.tmp", "2"},
                   {"nspc.tmp", "2"},
                   {"espc.tmp", "0.661 1.173"},
                   {"pspc.tmp", "0.851\n1"}});
  const ProgramRun run = runDeckmaker();
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("deckmaker: espc.tmp: ", 0), 0u) << run.err;
  const std::string deck = readFile("0001.i");
  EXPECT_EQ(deck.substr(deck.rfind('\n', deck.size() - 2) + 1, 5), "sdef ");
}

TEST(DeckmakerBadInputs, CountTooLargeToReserveNamesTheReservation) {
  WorkDir dir;
  writeParameters({{"n.tmp", "2147483647"}});
  const ProgramRun run = runDeckmaker("ulimit -v 1000000;");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("deckmaker: n.tmp: cannot reserve a list of 2147483647 values", 0), 0u)
      << run.err;
  EXPECT_FALSE(exists("sequence.dat"));
}

TEST(DeckmakerBadInputs, AllDeckNumbersTakenStopsBeforeAnyFileOfTheDeck) {
  WorkDir dir;
  writeParameters();
  for (int n = 1; n <= 1001; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.i", n);
    writeFile(name, "kept\n");
  }
  const ProgramRun run = runDeckmaker();
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("all deck numbers"), std::string::npos) << run.err;
  EXPECT_EQ(readFile("1001.i"), "kept\n");
  EXPECT_FALSE(exists("1001.sh"));
}

// The master script runs MCNP on every deck in turn and stops at the first
// failed run.
TEST(FullRun, RunsEveryDeckInOrderAndStopsAtAFailure) {
  const struct {
    const char* failingDeck;
    const char* expectedRuns;
    bool done;
  } cases[] = {{"", "0001.o\n0002.o\n0003.o\n", true}, {"0002.i", "0001.o\n", false}};
  for (const auto& c : cases) {
    WorkDir dir;
    writeParameters({{"n.tmp", "3"},
                     {"x.tmp", "-100\n-140\n-180"},
                     {"y.tmp", "0\n0\n0"},
                     {"mcnpath.tmp", MCNP_STANDIN_PATH}});
    ASSERT_EQ(runDeckmaker().status, 0);
    const std::string command = std::string("chmod +x *.sh && MCNP_STANDIN_FAIL='") +
                                c.failingDeck + "' ./fullrun.sh >chain.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(readFile("mcnp-runs.log"), c.expectedRuns) << c.failingDeck;
    EXPECT_EQ(readFile("chain.txt").find("run done!") != std::string::npos, c.done);
    EXPECT_EQ(status == 0, c.done);
    if (c.done) {
      EXPECT_NE(readFile("0003.o").find("deck 0003.i"), std::string::npos);
    } else {
      EXPECT_FALSE(exists("0003.o"));
    }
  }
}

} // namespace
