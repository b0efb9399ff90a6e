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

// `prefix` is shell text put before the program (a resource limit),
// `arguments` its command line.
ProgramRun runDeckmaker(const std::string& prefix = "", const std::string& arguments = "") {
  // DECKMAKER_PATH must expand to a string literal, since it is joined to its neighbours at
  // compile time. The quotes keep a path with blanks in one word, while the arguments stay
  // unquoted, so that "extra words" reaches the program as two arguments.
  return testing_support::runCommand(prefix + " '" DECKMAKER_PATH "' " + arguments);
}

// Follows one plain run through everything it leaves behind: decks, run scripts, both lists, and
// the two output streams. x.tmp and y.tmp hold one value more than n.tmp asks for, so the test
// also shows that the count in n.tmp decides how many decks are written.
TEST(DeckmakerRun, ThreePositionsWriteDecksScriptsListAndChain) {
  WorkDir dir;
  writeParameters({{"n.tmp", "3"}, {"x.tmp", "-100\n-140\n-180\n-200"}, {"y.tmp", "0\n0\n0\n0"}});
  const ProgramRun run = runDeckmaker();
  ASSERT_EQ(run.status, 0) << run.err;
  // x.tmp's and y.tmp's fourth lines are not used, and a warning says so.
  EXPECT_EQ(run.err, "deckmaker: x.tmp: warning: holds 4 positions, n.tmp asks for 3: the last 1 "
                     "is ignored\n"
                     "deckmaker: y.tmp: warning: holds 4 positions, n.tmp asks for 3: the last 1 "
                     "is ignored\n");
  for (const char* number : {"0001", "0002", "0003"}) {
    EXPECT_TRUE(exists(std::string(number) + ".i"));
    EXPECT_EQ(readFile(std::string(number) + ".sh"),
              "/bin/mcnp5 i=" + std::string(number) + ".i o=" + number + ".o\n");
  }
  EXPECT_FALSE(exists("0004.i"));
  const std::vector<std::string> list = linesOf(readFile("sequence.dat"));
  ASSERT_EQ(list.size(), 3u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Each line is padded to 257 characters, 258 bytes with its newline; the faults test relies on
    // the same length to notice a cut list. The script name fills the first eight places, a blank
    // and seven characters. Putting "000" before the number works here only because there are
    // fewer than ten decks.
    EXPECT_EQ(list[i].size(), 257u);
    EXPECT_EQ(list[i].substr(0, 8), " 000" + std::to_string(i + 1) + ".sh");
  }
  EXPECT_EQ(readFile("fullrun.sh"), "./0001.sh &&\n./0002.sh &&\n./0003.sh &&\necho run done!\n");
  // The sequencer shows every run script.
  EXPECT_EQ(run.out, "/bin/mcnp5 i=0001.i o=0001.o\n/bin/mcnp5 i=0002.i o=0002.o\n"
                     "/bin/mcnp5 i=0003.i o=0003.o\n");
}

// Without the pause the display is written by the generator itself: the
// same bytes on standard output as the paused display through cat, which
// are the run scripts' contents in path order, and the same files.
TEST(DeckmakerRun, NoPauseShowsTheSameBytesAsThePausedDisplay) {
  const ParameterChanges path = {
      {"n.tmp", "3"}, {"x.tmp", "-100\n-140\n-180"}, {"y.tmp", "0\n0\n0"}};
  // Index 0 holds the paused run and index 1 the run with --no-pause.
  std::string shown[2], scripts[2], lists[2];
  const char* const arguments[2] = {"", "--no-pause"};
  for (int i = 0; i < 2; ++i) {
    // A fresh directory for each run: in a shared one the second run would number its decks from
    // 0004, and neither the scripts nor the lists could be equal.
    WorkDir dir;
    writeParameters(path);
    const ProgramRun run = runDeckmaker("", arguments[i]);
    ASSERT_EQ(run.status, 0) << arguments[i] << run.err;
    EXPECT_EQ(run.err, "") << arguments[i];
    shown[i] = run.out;
    scripts[i] = readFile("0001.sh") + readFile("0002.sh") + readFile("0003.sh");
    lists[i] = readFile("sequence.dat") + readFile("fullrun.sh");
  }
  // Checked against the files first, then against the paused display. Two displays that were wrong
  // in the same way would pass the second comparison alone.
  EXPECT_EQ(shown[1], scripts[1]);
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(lists[1], lists[0]);
}

// A path without positions is refused before anything is written: the
// lists of the run before stay as they were.
TEST(DeckmakerRun, NoPositionsAreRefusedAndTheLastRunsListsStay) {
  for (const char* count : {"0", "-5"}) {
    WorkDir dir;
    writeParameters({{"n.tmp", "1"}, {"x.tmp", "-100"}, {"y.tmp", "0"}});
    // A good run comes first, so that there are real lists which the refused run could damage.
    ASSERT_EQ(runDeckmaker().status, 0);
    const std::string list = readFile("sequence.dat");
    const std::string chain = readFile("fullrun.sh");
    // The position files are emptied along with the count, so nothing but the missing positions is
    // left to complain about. The whole error text is compared below, which also rules out a
    // warning before it.
    writeParameters({{"n.tmp", count}, {"x.tmp", ""}, {"y.tmp", ""}});
    const ProgramRun run = runDeckmaker();
    EXPECT_EQ(run.status, 1) << count;
    EXPECT_EQ(run.err, "deckmaker: n.tmp: no positions\n") << count;
    EXPECT_EQ(readFile("sequence.dat"), list);
    EXPECT_EQ(readFile("fullrun.sh"), chain);
    // 0002 is the next free number after the good run, so this is the deck a run that went on
    // would write first.
    EXPECT_FALSE(exists("0002.i"));
  }
}

// The same parameters are used twice. Numbers go on from the files on disk, 0001 and 0002 and then
// 0003 and 0004, while sequence.dat and fullrun.sh are replaced and not extended, so starting the
// chain again does not repeat the earlier decks.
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
    // Removed after the parameter set is written, so the run can succeed only if a spectrum source
    // does without this file. The reverse case, a discrete source without spectrum files, follows
    // below.
    std::remove("energy.tmp");
    const ProgramRun run = runDeckmaker();
    EXPECT_EQ(run.status, 0) << run.err;
    // The four blanks are one separator and the unused part of a field 8 wide with 3 decimals, of
    // which 0.661 fills five places.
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

// One refusal: a change to a valid parameter set and what the single error line must say about it.
// The name also becomes the end of the GoogleTest name, so it may hold only letters, digits and
// underscores and must be unique within its suite.
struct BadInput {
  const char* name;
  // Laid over the valid set file by file; std::nullopt stands for a file that is absent.
  ParameterChanges changes;
  const char* file;   // the file the diagnostic names
  const char* quoted; // text the diagnostic must hold ("": none asked)
};

// GoogleTest finds this function through the argument's namespace and uses it when it prints a
// parameter. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadInput& c, std::ostream* out) {
  *out << c.name;
}

// Needs no state of its own; it ties the one test body below to each suite of cases instantiated
// for it further down.
class DeckmakerBadInput : public ::testing::TestWithParam<BadInput> {};

// Every file and value is read and checked before the first file is
// written, so a refusal changes nothing in the working directory.
TEST_P(DeckmakerBadInput, StopsWithOneLineNamingTheFileAndWritesNothing) {
  const BadInput& c = GetParam();
  WorkDir dir;
  // A valid set comes first, so the case's own change is the only thing wrong. Two positions are
  // asked for on purpose: "x_fewer_values" leaves one value for them, and "x_asterisks" has its
  // bad value in position 2.
  writeParameters({{"n.tmp", "2"}, {"x.tmp", "-100\n-140"}, {"y.tmp", "0\n0"}});
  testing_support::applyParameters(c.changes);
  writeFile("sequence.dat", "earlier list\n");
  writeFile("fullrun.sh", "earlier chain\n");
  // The program checks the run record before it calls checkRun, so this text must pass that check;
  // otherwise the error line would name runs.tsv instead of the expected parameter file.
  writeFile("runs.tsv", "earlier record\n");

  const ProgramRun run = runDeckmaker();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> lines = linesOf(run.err);
  // Exactly one line, with no warnings before it: the program holds its warnings back until the
  // inputs and the source positions have passed their checks.
  ASSERT_EQ(lines.size(), 1u) << run.err;
  // rfind with position 0 looks at the start of the line only, so this is a test for a prefix. A
  // file name that turns up later in the message does not count.
  EXPECT_EQ(lines[0].rfind(std::string("deckmaker: ") + c.file + ": ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.quoted), std::string::npos) << lines[0];

  // The directory is new, so 0001 is the number a first deck would take.
  EXPECT_FALSE(exists("0001.i"));
  EXPECT_FALSE(exists("0001.sh"));
  EXPECT_EQ(readFile("sequence.dat"), "earlier list\n");
  EXPECT_EQ(readFile("fullrun.sh"), "earlier chain\n");
  EXPECT_EQ(readFile("runs.tsv"), "earlier record\n");
}

// A valid spectrum source of two lines. The count in nspc.tmp must agree with the values in
// espc.tmp and pspc.tmp, so a case that changes one of the three breaks just that agreement or
// that value.
const ParameterChanges kSpectrum = {
    {"stype.tmp", "2"}, {"nspc.tmp", "2"}, {"espc.tmp", "0.661\n1.173"}, {"pspc.tmp", "0.851\n1"}};

// Gives the spectrum set with some files changed or added, for use wherever a single
// ParameterChanges is wanted. spectrumWith({{"nspc.tmp", "0"}}) keeps the energies and
// probabilities and changes only the count.
ParameterChanges spectrumWith(const ParameterChanges& changes) {
  ParameterChanges all = kSpectrum;
  for (const auto& [name, content] : changes) {
    // Assignment, not insert: insert would keep the entry of kSpectrum, and the case would run
    // with a valid file.
    all[name] = content;
  }
  return all;
}

// Files that are absent, empty, too short or not of the expected form. Counts are read as whole
// numbers, so "4.0" and "1e6" are refused in n.tmp and nps.tmp, although a coordinate may be
// written "-1e6", as a case of the next suite shows. Two values on one line are refused as well,
// even when their number would be right.
INSTANTIATE_TEST_SUITE_P(
    ParameterFiles, DeckmakerBadInput,
    ::testing::Values(
        BadInput{"stype_missing", {{"stype.tmp", std::nullopt}}, "stype.tmp", ""},
        BadInput{"stype_not_1_or_2", {{"stype.tmp", "3"}}, "stype.tmp", ""},
        BadInput{"stype_text", {{"stype.tmp", "one"}}, "stype.tmp", ""},
        BadInput{"energy_missing", {{"energy.tmp", std::nullopt}}, "energy.tmp", ""},
        BadInput{"energy_empty", {{"energy.tmp", ""}}, "energy.tmp", ""},
        BadInput{"n_with_decimal_point", {{"n.tmp", "4.0"}}, "n.tmp", ""},
        BadInput{"n_empty", {{"n.tmp", ""}}, "n.tmp", ""},
        BadInput{"x_fewer_values", {{"x.tmp", "-100"}}, "x.tmp", ""},
        BadInput{"x_two_values_on_one_line", {{"x.tmp", "-100 -140"}}, "x.tmp", ""},
        BadInput{"y_text", {{"y.tmp", "0\nzero"}}, "y.tmp", ""},
        BadInput{"z_missing", {{"z.tmp", std::nullopt}}, "z.tmp", ""},
        BadInput{"r_text", {{"r.tmp", "one cm"}}, "r.tmp", ""},
        BadInput{"nspc_missing_for_spectrum", spectrumWith({{"nspc.tmp", std::nullopt}}),
                 "nspc.tmp", ""},
        BadInput{"smat_empty", {{"smat.tmp", ""}}, "smat.tmp", ""},
        BadInput{"matx_neither_at_nor_wt", {{"matx.tmp", " at%"}}, "matx.tmp", ""},
        BadInput{"nps_with_decimal_point", {{"nps.tmp", "1e6"}}, "nps.tmp", ""},
        BadInput{"sden_missing", {{"sden.tmp", std::nullopt}}, "sden.tmp", ""},
        BadInput{"mcnpath_missing", {{"mcnpath.tmp", std::nullopt}}, "mcnpath.tmp", ""},
        BadInput{"mode_empty", {{"mode.tmp", ""}}, "mode.tmp", ""},
        BadInput{"tally_missing", {{"tally.tmp", std::nullopt}}, "tally.tmp", ""},
        BadInput{"imp_missing", {{"imp.tmp", std::nullopt}}, "imp.tmp", ""},
        BadInput{"part_names_no_particle", {{"part.tmp", "Photon"}}, "part.tmp", ""},
        BadInput{"x_values_on_one_line",
                 {{"x.tmp", "-100 -140"}},
                 "x.tmp",
                 "(value 2); its values stand on one line: write one value per line"},
        BadInput{"espc_two_values_on_one_line", spectrumWith({{"espc.tmp", "0.661 1.173"}}),
                 "espc.tmp", ""},
        BadInput{"pspc_short", spectrumWith({{"pspc.tmp", "0.851"}}), "pspc.tmp", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Values the deck would carry in a form MCNP cannot read.
INSTANTIATE_TEST_SUITE_P(
    Values, DeckmakerBadInput,
    ::testing::Values(
        BadInput{"energy_zero", {{"energy.tmp", "0"}}, "energy.tmp", "energy 0 must be greater"},
        BadInput{"energy_negative", {{"energy.tmp", "-0.661"}}, "energy.tmp", "energy -0.661"},
        BadInput{"energy_written_as_zero",
                 {{"energy.tmp", "0.0004"}},
                 "energy.tmp",
                 "energy 0.0004 would be written as 0.000"},
        BadInput{"energy_asterisks",
                 {{"energy.tmp", "10000"}},
                 "energy.tmp",
                 "energy 10000 does not fit its 8.3 field"},
        BadInput{"x_asterisks",
                 {{"x.tmp", "-100\n123456"}},
                 "x.tmp",
                 "position 2: x 123456 does not fit its 9.3 field"},
        BadInput{"y_asterisks", {{"y.tmp", "-1e6\n0"}}, "y.tmp", "position 1: y -1000000"},
        BadInput{"z_asterisks", {{"z.tmp", "100000"}}, "z.tmp", "height 100000"},
        BadInput{"radius_zero", {{"r.tmp", "0"}}, "r.tmp", "source radius 0"},
        BadInput{"radius_negative", {{"r.tmp", "-1"}}, "r.tmp", "source radius -1"},
        BadInput{"radius_written_as_zero", {{"r.tmp", "0.0001"}}, "r.tmp", "0.0001"},
        BadInput{"density_asterisks",
                 {{"sden.tmp", "100"}},
                 "sden.tmp",
                 "source density 100 does not fit"},
        BadInput{"density_zero", {{"sden.tmp", "0"}}, "sden.tmp", "source density 0"},
        BadInput{"density_negative", {{"sden.tmp", "-1.87"}}, "sden.tmp", "-1.87"},
        BadInput{"histories_zero", {{"nps.tmp", "0"}}, "nps.tmp", "history count 0"},
        BadInput{"histories_negative", {{"nps.tmp", "-5"}}, "nps.tmp", "history count -5"},
        BadInput{"spectrum_without_lines", spectrumWith({{"nspc.tmp", "0"}}), "nspc.tmp",
                 "at least one line, found 0"},
        BadInput{"spectrum_energy_zero", spectrumWith({{"espc.tmp", "0.661\n0"}}), "espc.tmp",
                 "line 2: energy 0"},
        BadInput{"spectrum_energy_written_as_zero", spectrumWith({{"espc.tmp", "0.0003\n1.173"}}),
                 "espc.tmp", "line 1: energy 0.0003 would be written as 0.000"},
        BadInput{"spectrum_energy_asterisks", spectrumWith({{"espc.tmp", "0.661\n123456"}}),
                 "espc.tmp", "line 2: energy 123456"},
        BadInput{"probability_negative", spectrumWith({{"pspc.tmp", "0.851\n-1"}}), "pspc.tmp",
                 "line 2: probability -1 must not be negative"},
        BadInput{"every_probability_zero", spectrumWith({{"pspc.tmp", "0\n0.0001"}}), "pspc.tmp",
                 "every probability"}),
    [](const auto& info) { return std::string(info.param.name); });

// Source positions whose sphere would reach into the body or out of the
// world box (452 cm for the radius 1).
INSTANTIATE_TEST_SUITE_P(
    Geometry, DeckmakerBadInput,
    ::testing::Values(
        BadInput{"sphere_in_pancreas_and_trunk",
                 {{"x.tmp", "-100\n0"}, {"y.tmp", "0\n0"}, {"z.tmp", "35"}},
                 "x.tmp/y.tmp",
                 "position 2 (0, 0, 35): the source sphere of radius 1 reaches into cells 47 "
                 "(pancreas) and 63 (trunk)"},
        BadInput{"sphere_out_of_the_world_box",
                 {{"x.tmp", "451.5\n-100"}},
                 "x.tmp/y.tmp",
                 "position 1 (451.5, 0, -80): the source sphere of radius 1 leaves the world box"}),
    [](const auto& info) { return std::string(info.param.name); });

// Transport options MCNP would stop on: a source or tally particle outside
// the mode, a mode particle without importance.
INSTANTIATE_TEST_SUITE_P(
    Particles, DeckmakerBadInput,
    ::testing::Values(
        BadInput{"neutron_source_in_mode_p",
                 {{"part.tmp", "neutron"}},
                 "part.tmp",
                 "the source particle neutron (n) is not in mode.tmp's mode 'p': MCNP stops"},
        BadInput{"photon_source_in_mode_n",
                 {{"mode.tmp", "n"}, {"imp.tmp", "n"}, {"tally.tmp", "n"}},
                 "part.tmp",
                 "photon (p) is not in mode.tmp's mode 'n'"},
        BadInput{"blank_mode", {{"mode.tmp", "   "}}, "part.tmp", "mode.tmp's mode ''"},
        BadInput{"neutron_tally_in_mode_p",
                 {{"tally.tmp", "n"}},
                 "tally.tmp",
                 "the tally particle n is not in mode.tmp's mode 'p': MCNP stops"},
        BadInput{"two_tally_particles_in_mode_p",
                 {{"tally.tmp", "n,e"}},
                 "tally.tmp",
                 "the tally particle n and e are not in mode.tmp's mode 'p'"},
        BadInput{"mode_n_p_with_imp_p",
                 {{"mode.tmp", "n p"}},
                 "imp.tmp",
                 "the importances ('p') leave out n of mode.tmp's mode 'n p': MCNP stops"}),
    [](const auto& info) { return std::string(info.param.name); });

// An importance for a particle outside the mode is written, with a warning.
TEST(DeckmakerWarnings, ImportanceOutsideTheMode) {
  WorkDir dir;
  // The mode stays 'p', so n is the particle too many. The opposite mistake, a mode particle left
  // out of imp.tmp, is refused in the "mode_n_p_with_imp_p" case, because MCNP would stop on it.
  writeParameters({{"imp.tmp", "n,p"}});
  const ProgramRun run = runDeckmaker();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "deckmaker: imp.tmp: warning: importance for n, which mode.tmp's mode 'p' "
                     "does not list: MCNP does not transport it\n");
  // The deck keeps n as asked; the warning does not change what is written.
  EXPECT_NE(readFile("0001.i").find(" imp:n,p=1 $source\n"), std::string::npos);
}

// A probability written as 0.000 is kept, with a warning.
TEST(DeckmakerWarnings, ProbabilityWrittenAsZero) {
  WorkDir dir;
  // With three decimals 0.0004 becomes 0.000. That is accepted because the first line still has
  // 0.851; when every line would be written as zero, as in "every_probability_zero", the run is
  // refused.
  writeParameters(spectrumWith({{"pspc.tmp", "0.851\n0.0004"}}));
  const ProgramRun run = runDeckmaker();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "deckmaker: pspc.tmp: warning: line 2: probability 0.0004 is written as "
                     "0.000\n");
  EXPECT_NE(readFile("0001.i").find("sp1 d    0.851\n       0.000\n"), std::string::npos);
}

// Mistakes that change the result by orders of magnitude are written as
// asked, with a warning that says what the deck holds.
TEST(DeckmakerWarnings, EnergiesLikelyInKevAndOrganWordsOtherThanAll) {
  struct Case {
    const char* what;
    ParameterChanges changes;
    // Compared with the whole of standard error, so a case also fails on a second, unexpected
    // warning.
    std::string warning;  // "" none
    std::string deckText; // the deck still holds this
    bool everyOrgan = false;
  };
  // The energy warning depends on the particle: 25 MeV is questioned for an electron but not for a
  // neutron, and a photon passes silently up to 20. The suggested value is the given one divided
  // by 1000, so 662 becomes 0.662. For organs.tmp the case of the letters does not matter: "All"
  // counts as all, and "NONE" passes without a warning.
  const Case cases[] = {
      {"photon energy 662",
       {{"energy.tmp", "662"}},
       "deckmaker: energy.tmp: warning: 662 MeV; if you meant keV, write 0.662\n",
       "erg  662.000 pos"},
      {"electron energy 25",
       {{"energy.tmp", "25"}, {"part.tmp", "electron"}, {"mode.tmp", "p e"}, {"imp.tmp", "p,e"}},
       "deckmaker: energy.tmp: warning: 25 MeV; if you meant keV, write 0.025\n",
       "erg   25.000"},
      {"photon energy 20, the highest taken silently", {{"energy.tmp", "20"}}, "", "erg   20.000"},
      {"neutron energy 25",
       {{"energy.tmp", "25"},
        {"part.tmp", "neutron"},
        {"mode.tmp", "n p"},
        {"imp.tmp", "n,p"},
        {"tally.tmp", "n"}},
       "",
       "erg   25.000"},
      {"spectrum line 1173", spectrumWith({{"espc.tmp", "0.661\n1173"}}),
       "deckmaker: espc.tmp: warning: line 2: 1173 MeV; if you meant keV, write 1.173\n",
       "1173.000"},
      {"organs every",
       {{"organs.tmp", "every"}},
       "deckmaker: organs.tmp: warning: 'every' is not \"all\": only the 14 standard organs are "
       "tallied (write all to tally every organ cell)\n",
       "f136:p"},
      {"organs yes",
       {{"organs.tmp", "yes"}},
       "deckmaker: organs.tmp: warning: 'yes' is not \"all\": only the 14 standard organs are "
       "tallied (write all to tally every organ cell)\n",
       "f136:p"},
      {"organs All", {{"organs.tmp", "All"}}, "", "f336:p", true},
      {"organs NONE, the window's word for the 14 organs", {{"organs.tmp", "NONE"}}, "", "f136:p"},
      {"organs empty", {{"organs.tmp", ""}}, "", "f136:p"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so that its deck is always 0001.i and no organs.tmp is left
    // over from the case before.
    WorkDir dir;
    writeParameters(c.changes);
    const ProgramRun run = runDeckmaker();
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.err, c.warning) << c.what;
    const std::string deck = readFile("0001.i");
    EXPECT_NE(deck.find(c.deckText), std::string::npos) << c.what;
    // Tally f146 tells the two organ choices apart, and the comparison works both ways: it must be
    // there when every organ is tallied and absent when only the standard ones are. The newline in
    // the search text ties the match to the start of a card.
    EXPECT_EQ(deck.find("\nf146:p") != std::string::npos, c.everyOrgan) << c.what;
  }
}

TEST(DeckmakerBadInputs, CountTooLargeToReserveNamesTheReservation) {
#ifdef __SANITIZE_ADDRESS__
  // Returns from the test at once, so nothing below runs in such a build.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  WorkDir dir;
  // The largest 32-bit signed integer: it still reads as a valid count, so the failure comes from
  // reserving the list and not from parsing the number.
  writeParameters({{"n.tmp", "2147483647"}});
  // The limit is in KiB, so about 1 GB of address space, while this many values need over 8 GB
  // even at four bytes each. The semicolon makes the shell set the limit on itself first, and the
  // program inherits it.
  const ProgramRun run = runDeckmaker("ulimit -v 1000000;");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("deckmaker: n.tmp: cannot reserve a list of 2147483647 values", 0), 0u)
      << run.err;
  EXPECT_FALSE(exists("sequence.dat"));
}

// Fills the numbers 0001 to 1001 with decks before the run. The program must then give up instead
// of taking a name in use, and must do so before it writes the run script, or a script would be
// left that belongs to somebody else's deck.
TEST(DeckmakerBadInputs, AllDeckNumbersTakenStopsBeforeAnyFileOfTheDeck) {
  WorkDir dir;
  writeParameters();
  for (int n = 1; n <= 1001; ++n) {
    char name[16];
    // Four digits with leading zeros, the form of the program's own deck names; a file named "1.i"
    // would not occupy number 0001.
    std::snprintf(name, sizeof name, "%04d.i", n);
    writeFile(name, "kept\n");
  }
  const ProgramRun run = runDeckmaker();
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("all deck numbers"), std::string::npos) << run.err;
  EXPECT_EQ(readFile("1001.i"), "kept\n");
  EXPECT_FALSE(exists("1001.sh"));
}

// Tab-separated fields of a line.
std::vector<std::string> fieldsOf(const std::string& line) {
  // Keeps empty fields, so columns do not shift: "a", two tabs and "b" give three fields, the
  // middle one empty. A line with n tabs gives n + 1 fields, so the 11 tabs of a record row make
  // 12.
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  // What follows the last tab, or the whole line when it has none; the loop ends before adding it.
  fields.push_back(line.substr(start));
  return fields;
}

// Every run adds one row per deck to runs.tsv; a refused run adds none.
TEST(RunRecord, TwoRunsAndARefusedOneAddTheirDecks) {
  WorkDir dir;
  writeParameters({{"n.tmp", "2"}, {"x.tmp", "-100\n60.5"}, {"y.tmp", "0\n-35"}});
  ASSERT_EQ(runDeckmaker().status, 0);
  // Positions are not set here, yet one deck at (-100, 0) is expected: writeParameters goes back
  // to its base set and does not keep the two positions of the first run.
  writeParameters(spectrumWith({{"z.tmp", "20"},
                                {"r.tmp", "2.5"},
                                {"nps.tmp", "5000"},
                                {"part.tmp", "neutron"},
                                {"mode.tmp", "n p"},
                                {"imp.tmp", "n,p"}}));
  ASSERT_EQ(runDeckmaker().status, 0);
  const std::string afterTwo = readFile("runs.tsv");
  // A history count of 0 is refused by the input checks, long before rows are added to the record.
  writeParameters({{"nps.tmp", "0"}});
  ASSERT_EQ(runDeckmaker().status, 1);
  EXPECT_EQ(readFile("runs.tsv"), afterTwo);

  const std::vector<std::string> lines = linesOf(afterTwo);
  // The header once and three decks: the second run adds its row without writing the header again.
  ASSERT_EQ(lines.size(), 4u) << afterTwo;
  EXPECT_EQ(lines[0], "run\ttime\tdeck\tscript\tx\ty\tz\tr\tsource\tenergy\tparticle\tnps");
  // The last ten columns only. The run id and the time before them differ from run to run and are
  // checked by their form and by comparison instead.
  const std::vector<std::vector<std::string>> expected = {
      {"0001", "0001.sh", "-100", "0", "-80", "1", "discrete", "0.661", "photon", "1000000"},
      {"0002", "0002.sh", "60.5", "-35", "-80", "1", "discrete", "0.661", "photon", "1000000"},
      {"0003", "0003.sh", "-100", "0", "20", "2.5", "spectrum", "2", "neutron", "5000"},
  };
  std::vector<std::string> runIds;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::vector<std::string> fields = fieldsOf(lines[i + 1]);
    ASSERT_EQ(fields.size(), 12u) << lines[i + 1];
    runIds.push_back(fields[0]);
    EXPECT_EQ(fields[1].size(), 20u) << fields[1]; // 2026-12-22T06:34:11Z
    EXPECT_EQ(fields[1].back(), 'Z');
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 2, fields.end()), expected[i]);
  }
  // The program draws one id before its loop over the positions, so both decks of the first run
  // share it and the deck of the second run has another.
  EXPECT_EQ(runIds[0], runIds[1]);
  EXPECT_NE(runIds[1], runIds[2]);
}

// --help and --version answer without touching a file; anything else is
// refused with the usage line and status 2.
TEST(CommandLine, HelpVersionAndUnknownArgumentTouchNoFile) {
  WorkDir dir;
  // The parameters are valid on purpose: if an argument were ignored and the run went ahead, it
  // would write 0001.i and the checks below would notice. In an empty directory it would fail
  // anyway and leave the same picture.
  writeParameters();
  const struct {
    const char* arguments;
    int status;
    const char* outStart;
    const char* errStart;
  } cases[] = {{"--help", 0, "Usage: deckmaker [--no-pause]\n", ""},
               {"--version", 0, "deckmaker (Quorvelin) ", ""},
               {"--bogus", 2, "", "deckmaker: unknown option '--bogus'\nUsage: deckmaker"},
               {"--no-pause=1", 2, "", "deckmaker: --no-pause takes no value\nUsage: deckmaker"},
               {"extra words", 2, "", "deckmaker: unknown argument 'extra'"}};
  for (const auto& c : cases) {
    const ProgramRun run = runDeckmaker("", c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    // Only the start is compared, so the rest of the help text and the version number can change
    // without touching this test.
    EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    EXPECT_FALSE(exists("0001.i")) << c.arguments;
    EXPECT_FALSE(exists("sequence.dat")) << c.arguments;
    EXPECT_FALSE(exists("runs.tsv")) << c.arguments;
  }
}

// The master script runs MCNP on every deck in turn and stops at the first
// failed run.
TEST(FullRun, RunsEveryDeckInOrderAndStopsAtAFailure) {
  // In the second case MCNP fails on the middle deck. One output before it and none after it show
  // both halves of the rule: the chain reaches the failure and goes no further.
  const struct {
    const char* failingDeck;
    const char* expectedRuns;
    bool done;
  } cases[] = {{"", "0001.o\n0002.o\n0003.o\n", true}, {"0002.i", "0001.o\n", false}};
  for (const auto& c : cases) {
    WorkDir dir;
    // The run scripts call whatever program mcnpath.tmp names, here MCNP_STANDIN_PATH, so the test
    // needs no installed MCNP.
    writeParameters({{"n.tmp", "3"},
                     {"x.tmp", "-100\n-140\n-180"},
                     {"y.tmp", "0\n0\n0"},
                     {"mcnpath.tmp", MCNP_STANDIN_PATH}});
    ASSERT_EQ(runDeckmaker().status, 0);
    // The master script starts each run script as a program of its own, so they all need the
    // execute permission. The variable is set for fullrun.sh alone and reaches the run scripts,
    // and the program they call, through the environment.
    const std::string command = std::string("chmod +x *.sh && MCNP_STANDIN_FAIL='") +
                                c.failingDeck + "' ./fullrun.sh >chain.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(readFile("mcnp-runs.log"), c.expectedRuns) << c.failingDeck;
    // "run done!" is the last link of the && chain, so it is printed only after every run has
    // succeeded. The check works both ways, as does the one on the exit status.
    EXPECT_EQ(readFile("chain.txt").find("run done!") != std::string::npos, c.done);
    // An && chain ends with the status of the last command it ran, so the failure on 0002.i comes
    // through as a status other than 0.
    EXPECT_EQ(status == 0, c.done);
    if (c.done) {
      // The last output names its own input deck, which shows that the script passed on a matching
      // pair of i= and o=.
      EXPECT_NE(readFile("0003.o").find("deck 0003.i"), std::string::npos);
    } else {
      EXPECT_FALSE(exists("0003.o"));
    }
  }
}

} // namespace
