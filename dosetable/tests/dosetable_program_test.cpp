// The dosetable program run in a working directory, as a user runs it.

#include "program_run.h"
#include "run_dir.h"
#include "work_dir.h"

#include "mcnp/output.h"
#include "mcnp/output_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using testing_support::exists;
using testing_support::linesOf;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::writeFile;

// Runs the dosetable executable as a command and checks its exit status, its two output streams
// and the files it leaves behind. The tests first write decks, outputs and a run list under
// relative names, so a WorkDir has to exist before the first file is written. The table is then
// read back as lines and compared by row count and by the start of selected rows. Across the tests
// status 0 means everything was read, 1 that an input or a result failed, and 2 that the command
// line or the run list was refused.
const std::string kDosetable = DOSETABLE_PATH;

// A run list as the generator writes it: a blank and the name in a
// 256-character field per line.
void writeRunList(const std::vector<int>& decks) {
  // Deck 4 becomes a blank, "0004.sh" padded with blanks to 256 characters, and a newline, so each
  // line is 258 characters long. The order of the decks is kept, since line numbers in the
  // program's messages refer to it.
  std::string text;
  for (int deck : decks) {
    std::string field = test_outputs::numberText(deck) + ".sh";
    field.resize(256, ' ');
    text += " " + field + "\n";
  }
  writeFile("sequence.dat", text);
}

// Gives each test three finished decks on a run list. The three numbers after the deck number are
// the position that comes back in the table's rows, for example -100, 0, -80 for deck 4.
class Run : public ::testing::Test {
protected:
  void SetUp() override {
    test_outputs::writeRunDeck(GOLDEN_DIR, 4, -100, 0, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 5, 0, -100, -80);
    test_outputs::writeRunDeck(GOLDEN_DIR, 6, 100, 0, -80);
    writeRunList({4, 5, 6});
  }
  // Constructed with the fixture, so it is in place before SetUp writes the decks by relative
  // name.
  testing_support::WorkDir dir_;
};

TEST_F(Run, LastRunGivesTableJsonPicturesAndSummary) {
  const auto run = runCommand(kDosetable + " --json --source-rate 1e9 --map heart --map skin");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto csv = linesOf(readFile("doses.csv"));
  // One header line and 16 rows for each of the three decks, 49 lines. It is an ASSERT because the
  // next check indexes csv[1].
  ASSERT_EQ(csv.size(), 1u + 3u * 16u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // row begins with this text. The same idiom is used for the other prefix checks.
  EXPECT_EQ(csv[1].rfind("0004,-100.000,0.000,-80.000,Rlung,4,4.00000e-06,", 0), 0u) << csv[1];
  EXPECT_NE(readFile("doses.json").find("\"doses\": ["), std::string::npos);
  for (const char* picture : {"dose_along_path.png", "dose_along_path.svg", "dose_along_path.pdf",
                              "dose_map_heart.png", "dose_map_skin.png"})
    EXPECT_TRUE(exists(picture)) << picture;
  // Only the organs named by --map get a map, even though Rlung has rows in the table.
  EXPECT_FALSE(exists("dose_map_Rlung.png"));
  EXPECT_NE(run.out.find("decks read: 3 of 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("highest doses"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("statistical checks: 0 of 90 values"), std::string::npos) << run.out;
}

TEST_F(Run, ADecksMctalFileGivesItsValuesAndTheSameRowsAsItsOutput) {
  // This first run has no MCTAL files beside the outputs, so its table is the reference for the
  // second run.
  ASSERT_EQ(runCommand(kDosetable + " --no-plots").status, 0);
  const std::string fromOutputs = readFile("doses.csv");
  for (int deck : {4, 5, 6}) {
    const std::string name = test_outputs::numberText(deck);
    // Deck 5 gets the suffix .m and the other two .mctal, so both names are tried. Each file is
    // made from the deck's own output, which is why the tables have to agree to the last
    // character.
    writeFile(name + (deck == 5 ? ".m" : ".mctal"),
              mcnp::mctalText(mcnp::readMcnpOutput(name + ".o"), "mcnp6"));
  }
  const auto same = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(readFile("doses.csv"), fromOutputs);

  // The values are the MCTAL file's...
  mcnp::McnpOutput changed = mcnp::readMcnpOutput("0004.o");
  // Only the MCTAL copy is doubled and 0004.o stays as it was. The first row therefore shows which
  // file supplied the value: 4.00000e-06 from the output, 8.00000e-06 from the MCTAL file.
  changed.tallies[0].bins[0].mean *= 2;
  writeFile("0004.mctal", mcnp::mctalText(changed, "mcnp6"));
  // ...and one of another run leaves its deck out.
  mcnp::McnpOutput other = mcnp::readMcnpOutput("0006.o");
  // Half the histories of 0006.o. The mismatch drops deck 6 altogether instead of falling back on
  // its output, which leaves 1 + 2 * 16 = 33 lines and status 1.
  other.historiesDone = 500000;
  writeFile("0006.mctal", mcnp::mctalText(other, "mcnp6"));
  const auto run = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: 0006.mctal:1: its 500000 histories are not the output's 1000000: "
                     "not the MCTAL file of 0006.o\n");
  const auto csv = linesOf(readFile("doses.csv"));
  ASSERT_EQ(csv.size(), 1u + 2u * 16u);
  EXPECT_EQ(csv[1].rfind("0004,-100.000,0.000,-80.000,Rlung,4,8.00000e-06,", 0), 0u) << csv[1];
}

TEST(StandInRun, EveryRowReadFromTheStandInSaysSo) {
  testing_support::WorkDir dir;
  writeFile("0001.i", test_outputs::deckAt(GOLDEN_DIR, -60, 0, 40));
  writeRunList({1});
  ASSERT_EQ(runCommand(std::string(MCNP_STANDIN_PATH) + " i=0001.i o=0001.o").status, 0);
  const auto run = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto csv = linesOf(readFile("doses.csv"));
  ASSERT_EQ(csv.size(), 1u + 16u);
  // Starts at 1 because the header line carries no mark.
  for (std::size_t i = 1; i < csv.size(); ++i) {
    EXPECT_NE(csv[i].find("stand-in, not MCNP"), std::string::npos) << csv[i];
    EXPECT_EQ(csv[i].find(",no energy deposited"), std::string::npos) << csv[i];
  }
}

TEST_F(Run, MissingOutputIsListedAsNotRunAndTheOthersStay) {
  // The run list still names deck 5, so the program expects this output and has to report it.
  std::remove("0005.o");
  const auto run = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: 0005.o: missing: deck 0005 not run\n");
  // A missing deck costs its own 16 rows and the status, but the table is still written for decks
  // 4 and 6.
  EXPECT_EQ(linesOf(readFile("doses.csv")).size(), 1u + 2u * 16u);
  EXPECT_NE(run.out.find("left out 0005 (not run)"), std::string::npos) << run.out;
  EXPECT_FALSE(exists("dose_along_path.png"));
}

TEST_F(Run, AMapOfNoOrganOfTheTableListsTheOrgansItHas) {
  const auto run = runCommand(kDosetable + " --map hart");
  EXPECT_EQ(run.status, 1);
  // The message is checked in two pieces, the start of the organ list and its end, so the organs
  // between them can change without touching this test.
  EXPECT_NE(run.err.find("dosetable: --map 'hart': no such organ in the table; its organs: Rlung, "
                         "Llung, skin, liver, stomach (cell 11), stomach (cell 12)"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find(", heart\n"), std::string::npos) << run.err;
}

TEST_F(Run, NothingReadKeepsTheEarlierTable) {
  // Has to be written before the run: its unchanged text afterwards is the evidence that the file
  // was not replaced.
  writeFile("doses.csv", "earlier table\n");
  // Deck 9 is not on the run list. Its number on the command line is enough to make the program
  // look for 0009.i.
  const auto run = runCommand(kDosetable + " 9");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: 0009.i: cannot be opened: No such file or directory\n"
                     "dosetable: no organ doses were read: doses.csv and the pictures are left as "
                     "they were\n");
  EXPECT_EQ(readFile("doses.csv"), "earlier table\n");
}

TEST_F(Run, DeckNumbersAndRangesChooseTheDecks) {
  // Deck 5 is asked for twice, by the range and by itself, yet counts once: 49 lines, not 65. The
  // table follows the order of the arguments, so deck 6 fills rows 1 to 16 and deck 4 starts at
  // row 17.
  const auto run = runCommand(kDosetable + " --no-plots 6 4-5 5");
  EXPECT_EQ(run.status, 0) << run.err;
  const auto csv = linesOf(readFile("doses.csv"));
  ASSERT_EQ(csv.size(), 1u + 3u * 16u);
  EXPECT_EQ(csv[1].substr(0, 5), "0006,");
  EXPECT_EQ(csv[17].substr(0, 5), "0004,");
}

TEST_F(Run, WrongArgumentsTouchNoFile) {
  // The fixture's decks are complete, so a run that got past its arguments would write doses.csv.
  // Its absence shows that the refusal comes first.
  const char* arguments[] = {"--frobnicate",
                             "--source-rate",
                             "--source-rate -3",
                             "--source-rate abc",
                             "0",
                             "7-5",
                             "12x",
                             "--outputs",
                             "--json --outputs 0004.o",
                             "--merge 0004.o",
                             "--merge",
                             "--output 0004.o"};
  for (const char* argument : arguments) {
    const auto run = runCommand(kDosetable + " " + argument);
    EXPECT_EQ(run.status, 2) << argument;
    EXPECT_NE(run.err.find("Usage: dosetable"), std::string::npos) << argument;
    EXPECT_FALSE(exists("doses.csv")) << argument;
  }
  const auto help = runCommand(kDosetable + " --help");
  EXPECT_EQ(help.status, 0);
  // Help that was asked for goes to standard output with status 0, while the usage text after a
  // wrong argument goes to the error stream with status 2.
  EXPECT_EQ(help.out.rfind("Usage: dosetable", 0), 0u);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(runCommand(kDosetable + " --version").out.rfind("dosetable (Quorvelin) ", 0), 0u);
  EXPECT_FALSE(exists("doses.csv"));
}

TEST_F(Run, UnwritableTableIsReportedAndNothingLeftHalfWritten) {
  // A directory where the table goes: it cannot be replaced.
  ASSERT_EQ(mkdir("doses.csv", 0755), 0);
  const auto run = runCommand(kDosetable + " --no-plots --json");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: doses.csv: cannot be replaced: Is a directory\n");
  // Failing to replace the table does not stop the JSON file from being written.
  EXPECT_TRUE(exists("doses.json"));
  // system() returns a wait status, in which exit code 1 is 256, and grep exits with 1 when
  // nothing matches. The last dot of the pattern needs one more character after the name, so the
  // directory doses.csv itself does not match but a suffixed temporary file would.
  EXPECT_EQ(system("ls | grep -q 'doses.csv.'"), 256) << "a temporary file was left";
}

TEST(NoRun, WithoutRunListNamesItAndWritesNothing) {
  // A bare directory instead of the Run fixture, whose SetUp would write the run list.
  testing_support::WorkDir dir;
  const auto run = runCommand(kDosetable);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "dosetable: sequence.dat: no run list: generate the decks first\n");
  EXPECT_FALSE(exists("doses.csv"));
}

// A run list naming a deck twice would count its doses twice: refused with
// its line, before anything is written.
TEST_F(Run, ADeckListedTwiceIsRefusedNamingTheLine) {
  // The repeat of deck 4 stands on the third line, hence sequence.dat:3 in the message.
  writeRunList({4, 5, 4});
  const auto run = runCommand(kDosetable + " --no-plots");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("dosetable: sequence.dat:3: deck 0004 is listed twice", 0), 0u)
      << run.err;
  EXPECT_FALSE(exists("doses.csv"));
}

TEST(OutputMode, ListsEveryBinOfAnyOutput) {
  testing_support::WorkDir dir;
  // The listing repeats the path as it was given, so the expected rows below begin with this same
  // string. It is quoted in the command to keep the shell from splitting it.
  const std::string fixture = std::string(OUTPUTS_DIR) + "/finished.o";
  writeFile("cut.o", test_outputs::outputText(test_outputs::organTallies(1),
                                              test_outputs::Ending::cutInTally));
  const auto run = runCommand(kDosetable + " --outputs '" + fixture + "' cut.o missing.o");
  EXPECT_EQ(run.status, 1);
  const auto lines = linesOf(run.out);
  EXPECT_EQ(lines[0], "file,tally,type,particle,units,bin,part,user,segment,multiplier,cosine,"
                      "energy,time,mean,rel_error,checks,histories,finished,producer");
  EXPECT_EQ(lines[1], fixture +
                          ",4,4,photons,1/cm**2,8,,,,,,,,4.44873e-05,0.0002,passed,1000000,yes,"
                          "MCNP (MCNP stand-in for the dose-table tests)");
  EXPECT_EQ(lines[8], fixture + ",46,6,photons,mev/gram,total,,,,,,,,1.06250e-06,0.0330,missed 3 "
                                "of 10 (first: variance of the variance value),1000000,yes,"
                                "MCNP (MCNP stand-in for the dose-table tests)");
  // The union (42 43) is written with a blank and no comma, so it stays one field of the row.
  EXPECT_EQ(lines[9],
            fixture + ",84,4,photons,1/cm**2,(42 43),,,,,,,,3.00000e-07,0.0800,passed,1000000,yes,"
                      "MCNP (MCNP stand-in for the dose-table tests)");
  // The cut output: its 27 complete prints (29 bins), marked unfinished.
  ASSERT_EQ(lines.size(), 10u + 29u);
  // The last two columns, finished and producer, compared with the tail of the last row because
  // the numbers before them do not matter here.
  const std::string unfinished = ",no,MCNP (MCNP test output)";
  EXPECT_EQ(lines.back().substr(lines.back().size() - unfinished.size()), unfinished);
  const auto errors = linesOf(run.err);
  // Errors come in the order of the arguments. The complete file adds none, and the missing one
  // does not keep the others from being listed.
  ASSERT_EQ(errors.size(), 2u) << run.err;
  EXPECT_EQ(errors[0].rfind("dosetable: cut.o:", 0), 0u);
  EXPECT_NE(errors[0].find("ends inside the print of tally 136"), std::string::npos);
  EXPECT_EQ(errors[1], "dosetable: missing.o: cannot be opened: No such file or directory");
}

TEST(OutputMode, AnUnreadableTallyIsOneLineAndTheOthersAreListed) {
  testing_support::WorkDir dir;
  std::string text = readFile(std::string(OUTPUTS_DIR) + "/finished.o");
  // Replaces 18 characters, the exact length of the mean and its error. The text has to occur in
  // the fixture, since replace throws when find returns npos.
  text.replace(text.find("4.44873E-05 0.0002"), 18, "-nan 0.0002");
  writeFile("0001.o", text);
  const auto run = runCommand(kDosetable + " --outputs 0001.o");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "dosetable: 0001.o:28: tally 4: bin '8': expected a mean and a relative "
                     "error, '-nan' is not a number (nan); the tally is left out\n");
  const auto lines = linesOf(run.out);
  // The intact file lists nine rows. Leaving out tally 4 with its single bin leaves eight, and
  // tally 14 moves up to the first row.
  ASSERT_EQ(lines.size(), 1u + 8u);
  EXPECT_EQ(lines[1].rfind("0001.o,14,", 0), 0u) << lines[1];
}

// The numbers of a listing line: tally, bin and its axes, mean and error.
std::vector<std::string> listedNumbers(const std::string& listing) {
  std::vector<std::string> rows;
  for (const std::string& line : linesOf(listing)) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The loop has no condition of its own and ends at the break, so the text after the last comma
    // is stored too. With npos the length passed to substr is cut at the end of the line.
    for (std::size_t comma = line.find(',');; comma = line.find(',', start)) {
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
    // Removes exactly one field, so the path must not contain a comma or the columns would shift.
    fields.erase(fields.begin()); // the file
    fields.resize(14);            // up to the relative error
    std::string row;
    for (const std::string& field : fields)
      row += field + ",";
    rows.push_back(row);
  }
  return rows;
}

TEST(OutputMode, AnOutputAndTheMctalFileOfTheSameRunListTheSameNumbers) {
  testing_support::WorkDir dir;
  const std::string output = std::string(OUTPUTS_DIR) + "/run.o";
  const std::string mctal = std::string(OUTPUTS_DIR) + "/run.mctal";
  const auto fromOutput = runCommand(kDosetable + " --outputs '" + output + "'");
  const auto fromMctal = runCommand(kDosetable + " --outputs '" + mctal + "'");
  EXPECT_EQ(fromOutput.status, 0) << fromOutput.err;
  EXPECT_EQ(fromMctal.status, 0) << fromMctal.err;
  EXPECT_EQ(listedNumbers(fromMctal.out), listedNumbers(fromOutput.out));
  // Two empty listings would also compare equal; the count of 13 lines rules that out.
  EXPECT_EQ(linesOf(fromOutput.out).size(), 1u + 6u + 2u + 4u);
}

TEST(OutputMode, MergesRunsOfOneDeckOrRefusesWithOneLine) {
  testing_support::WorkDir dir;
  const std::string run = readFile(std::string(OUTPUTS_DIR) + "/run.o");
  writeFile("a.o", run);
  std::string other = run;
  // Doubles one mean and keeps its relative error, so the merged value differs from both inputs.
  other.replace(other.find("2.76130E-05 0.0474"), 18, "5.52260E-05 0.0474");
  writeFile("b.o", other);
  const auto merged = runCommand(kDosetable + " --merge a.o b.o");
  EXPECT_EQ(merged.status, 0) << merged.err;
  const auto lines = linesOf(merged.out);
  // For the row checked next, S1 is 0.82839 and S2 about 8.947e-4. S2/S1^2 less 1/20000 is about
  // 1.254e-3, whose root is 0.0354, and the mean of 2.7613e-5 and 5.5226e-5 is 4.14195e-5.
  ASSERT_EQ(lines.size(), 1u + 6u + 2u + 4u);
  // Equal histories: the mean of the two; error sqrt(S2/S1^2 - 1/N) with
  // S1 = 10^4 (2.7613e-5 + 5.5226e-5), S2 = (0.27613^2 + 0.55226^2)(0.0474^2 + 1e-4).
  EXPECT_NE(lines[1].find(",2,,,,,,2.0000E-01,,4.14195e-05,0.0354,passed,20000,yes,"),
            std::string::npos)
      << lines[1];

  std::string otherDeck = run;
  otherDeck.replace(otherDeck.find("cell:       2           3"), 25, "cell:       2           3");
  otherDeck.replace(otherDeck.find(" cell  3\n"), 9, " cell  4\n");
  writeFile("c.o", otherDeck);
  const auto refused = runCommand(kDosetable + " --merge a.o c.o");
  EXPECT_EQ(refused.status, 1);
  // A refused merge prints no header and no partial listing, unlike --outputs, which lists what it
  // could read.
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "dosetable: c.o: tally 4 bin 4 is 4, energy 2.0000E-01, in a.o 3, "
                         "energy 2.0000E-01: not a run of the same deck, nothing merged\n");
}

} // namespace
