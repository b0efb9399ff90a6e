/*
 * Checks the MCTAL reader against a fixture pair, one run kept both as an output and as an MCTAL
 * file. The tests read the fixture whole, then edit or cut its text in memory and parse the
 * result, so line numbers, tally numbers and exact spacing in the fixture are part of what they
 * rely on. They cover equal results from both files, damaged tallies, files cut short, the merging
 * of MCTAL values into an output, bin labels and telling the two formats apart.
 */
#include "mcnp/mctal.h"
#include "mcnp/results_file.h"
#include "results_text.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace mcnp {
namespace {

// OUTPUTS_DIR is a string macro that the build must define. Both files must describe the same run,
// or the comparisons below mean nothing.
const std::string kOutput = std::string(OUTPUTS_DIR) + "/run.o";
const std::string kMctal = std::string(OUTPUTS_DIR) + "/run.mctal";

// Changes the first match only, so a search text must be long enough to hit the intended tally.
// One that is missing fails the expectation, and replace then throws for npos, which ends the
// test.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Finished runs are asserted first, so that a cut or misread fixture shows its own reason instead
// of a long list of differing lines.
TEST(Mctal, TheSameRunAsOutputAndAsMctalGivesTheSameResults) {
  const McnpOutput output = readResults(kOutput);
  const McnpOutput mctal = readResults(kMctal);
  ASSERT_TRUE(output.finished()) << output.unfinishedReason();
  ASSERT_TRUE(mctal.finished()) << mctal.unfinishedReason();
  EXPECT_TRUE(output.warnings.empty());
  EXPECT_TRUE(mctal.warnings.empty());
  EXPECT_EQ(mctal.title, output.title);
  EXPECT_EQ(mctal.historiesDone, output.historiesDone);
  // Both results are turned into lines of text by the same helper, so one comparison covers the
  // tallies and bins it prints, and a difference shows as readable lines.
  const auto lines = mcnp_test::resultLines(output);
  EXPECT_EQ(mcnp_test::resultLines(mctal), lines);
  // The perturbed values that follow each tally are not its results.
  EXPECT_EQ(lines[1], "  2 e=2.0000E-01 2.76130E-05 0.0474");
  // The size is asserted before chart[0] is read, since indexing an empty vector is undefined.
  ASSERT_EQ(mctal.tally(4)->chart.size(), 1u);
  EXPECT_EQ(mctal.tally(4)->chart[0].histories, 10000);
  EXPECT_DOUBLE_EQ(mctal.tally(4)->chart[0].figureOfMerit, 1000.0);
}

// Damage in one tally must cost that tally alone: one warning naming its file, line and number, no
// entry for it, and the other two of the fixture's three tallies still read.
TEST(Mctal, AnUnreadableTallyBlockIsOneWarningAndTheOthersAreRead) {
  const std::string text = testing_support::readFile(kMctal);
  struct Case {
    const char* name;
    std::string from, to;
    int tally;
    std::string problem;
    long line;
  };
  // Each edit keeps the number of lines, so the expected line is that of the fixture itself. The
  // value 1.0E+400 is well formed but has a leading exponent of 400, above the 308 a double
  // reaches, so it is reported as out of range and not as a bad number.
  const Case cases[] = {
      {"nan value", "1.00000E-05 0.1000", "-nan 0.1000", 4, "'-nan' is not a number (nan)", 17},
      {"overflow", "2.27603E-04 0.1674", "1.0E+400 0.1674", 15, "beyond the range of a double", 37},
      {"negative error", "2.00000E-01 0.0500", "2.00000E-01 -0.0500", 21, "is negative", 55},
      {"axis out of order", "d        2\nu        0", "u        0\nd        2", 15,
       "expected the axis \"d\"", 29},
      {"too many values", "6.00000E-01 0.0200", "6.00000E-01 0.0200 1.0 0.1", 21,
       "more values than bins", 55},
  };
  for (const Case& c : cases) {
    const McnpOutput mctal = parseMctal(replaced(text, c.from, c.to), "0001.mctal");
    ASSERT_EQ(mctal.warnings.size(), 1u) << c.name;
    const std::string warning = warningText(mctal, mctal.warnings[0]);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // warning begins with the file, line and tally.
    EXPECT_EQ(warning.rfind("0001.mctal:" + std::to_string(c.line) + ": tally " +
                                std::to_string(c.tally) + ": ",
                            0),
              0u)
        << c.name << ": " << warning;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << c.name << ": " << warning;
    EXPECT_EQ(mctal.tally(c.tally), nullptr) << c.name;
    EXPECT_EQ(mctal.tallies.size(), 2u) << c.name;
  }
}

// Three cuts at different depths: between tallies and inside a tally the parser still returns a
// result, marked unfinished with a reason, while a file that ends in its header throws.
TEST(Mctal, AFileCutShortIsNoFinishedResult) {
  const std::string text = testing_support::readFile(kMctal);
  // The text ends just before the second tally, so one tally of the three that the header
  // announces is complete.
  const McnpOutput cut = parseMctal(text.substr(0, text.find("tally   15")), "0002.m");
  EXPECT_FALSE(cut.finished());
  EXPECT_NE(cut.unfinishedReason().find("after 1 of its 3 tallies"), std::string::npos)
      << cut.unfinishedReason();
  const McnpOutput inside = parseMctal(text.substr(0, text.find("  2.00000E-04 0.0200")), "0002.m");
  EXPECT_FALSE(inside.finished());
  EXPECT_NE(inside.unfinishedReason().find("ends inside tally 4"), std::string::npos);
  try {
    parseMctal("mcnp6 6 12/26/26 02:00:00 1 10000 12\n title\n", "0003.m");
    ADD_FAILURE() << "a header alone was taken";
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()), "0003.m:2: the MCTAL file ends in its header");
  }
}

// The fixture with a one-line chart for its last tally, with and without
// its perturbation blocks: the last block then ends in the chart's line or
// in the last "vals pert" block's chart.
std::string withLastChartLine(std::string text) {
  // The count after "tfc" goes from 0 to 1 together with the added line, since the two must agree.
  // Ending the search text in "vals pert" puts the chart line before the perturbation block.
  return replaced(
      text, "tfc    0       1       1       1       1       1       1       1       4\nvals pert",
      "tfc    1       1       1       1       1       1       1       1       4\n"
      "          10000  6.00000E-01  2.00000E-02  2.50000E+02\nvals pert");
}

// The header's npert count goes along with the blocks, so the text stays consistent and must parse
// as finished.
std::string withoutPerturbations(std::string text) {
  text = replaced(text, "ntal     3 npert    1", "ntal     3");
  // Each pass erases from "vals pert" up to the next tally, or to the end of the text for the last
  // one. The next search can start at the same position, because the text after the block has
  // moved there.
  for (std::size_t at = text.find("vals pert"); at != std::string::npos;
       at = text.find("vals pert")) {
    const std::size_t next = text.find("tally ", at);
    text.erase(at, next == std::string::npos ? std::string::npos : next - at);
  }
  return text;
}

TEST(Mctal, AFileCutAtAnyByteOfItsLastBlockIsNeverFinished) {
  const std::string fixture = withLastChartLine(testing_support::readFile(kMctal));
  for (const std::string& text : {fixture, withoutPerturbations(fixture)}) {
    // The uncut text has to be finished, and to have its chart line, before the cuts prove
    // anything; a fixture that never finished would pass each of them.
    const McnpOutput whole = parseMctal(text, "0001.m");
    ASSERT_TRUE(whole.finished()) << whole.unfinishedReason();
    ASSERT_EQ(whole.tally(21)->chart.size(), 1u);
    const std::size_t lastBlock = text.find("tally   21");
    ASSERT_NE(lastBlock, std::string::npos);
    // The longest cut lacks just the final line feed. That matters because a number cut in its
    // last digits is still a valid number, so only the missing line feed tells that the line is
    // incomplete.
    for (std::size_t cut = lastBlock; cut < text.size(); ++cut) {
      try {
        const McnpOutput output = parseMctal(text.substr(0, cut), "0001.m");
        EXPECT_FALSE(output.finished()) << "cut after " << cut << " of " << text.size()
                                        << " bytes: " << text.substr(lastBlock, cut - lastBlock);
        EXPECT_FALSE(output.unfinishedReason().empty());
      } catch (const workdir::FileError&) {
        // refused outright: not finished either
      }
    }
  }
  // Read from a file in blocks, the line cut short is seen the same way.
  testing_support::WorkDir dir;
  // Drops the last byte, the line feed, and reads through the file reader instead of from a string
  // in memory.
  testing_support::writeFile("cut.m", fixture.substr(0, fixture.size() - 1));
  const McnpOutput read = readMctal("cut.m");
  EXPECT_EQ(read.unfinishedReason(), "the MCTAL file ends inside its line " +
                                         std::to_string(read.lines) +
                                         " (no line feed): the file is cut short");
}

// A header with zero or a negative count of histories still parses, tallies included, but must not
// count as a finished run. The reason repeats the count, and the line given is 1, where the header
// holds it.
TEST(Mctal, AHeaderOfNoHistoriesIsNoFinishedRun) {
  const std::string text = testing_support::readFile(kMctal);
  struct Case {
    const char* histories;
    const char* reason;
  };
  const Case cases[] = {
      {"0", "the MCTAL header counts 0 histories: the run has no results yet"},
      {"-10000", "the MCTAL header counts -10000 histories: the run has no results yet"},
  };
  for (const Case& c : cases) {
    const McnpOutput output =
        parseMctal(replaced(text, "  10000        1234567",
                            std::string("  ") + c.histories + "        1234567"),
                   "0001.m");
    EXPECT_FALSE(output.finished()) << c.histories;
    EXPECT_EQ(output.unfinishedReason(), c.reason);
    EXPECT_EQ(output.unfinishedLine(), 1);
  }
}

// The values come from the MCTAL file, while the title, problem time, histories and bins must
// first agree with the output. A disagreement throws and names the MCTAL line at fault.
TEST(Mctal, ItsValuesGoIntoTheOutputOfTheSameRunOnly) {
  const McnpOutput output = readResults(kOutput);
  const std::string text = testing_support::readFile(kMctal);
  // A title cut shorter is the same run; the output keeps its labels.
  McnpOutput values =
      parseMctal(replaced(replaced(text, " one run written both ways", " one run written"),
                          "7.49090E-04 0.0068", "7.49095E-04 0.0067"),
                 "0001.mctal");
  // The edited mean, 7.49095e-4 in place of 7.49090e-4, shows that the number came from the MCTAL
  // side; the checks must still equal the output's own.
  const McnpOutput combined = withMctalValues(output, values);
  EXPECT_DOUBLE_EQ(combined.tally(4)->bins[1].mean, 7.49095e-4);
  EXPECT_DOUBLE_EQ(combined.tally(4)->bins[1].relativeError, 0.0067);
  EXPECT_EQ(combined.tally(4)->checks, output.tally(4)->checks);
  struct Case {
    const char* name;
    std::string from, to, message;
  };
  // Each case changes one thing that identifies the run and leaves the rest alone. The messages
  // end in the path of the output, which is added at the comparison.
  const Case cases[] = {
      {"title", " one run written both ways", " another run",
       "0001.mctal:2: its title 'another run' is not the output's 'one run written both ways': "
       "not the MCTAL file of "},
      {"problem time", "12/26/26 02:00:00", "12/27/26 02:00:00",
       "0001.mctal:1: its problem time 12/27/26 02:00:00 is not the output's 12/26/26 02:00:00: "
       "not the MCTAL file of "},
      {"histories", "10000        1234567", "20000        1234567",
       "0001.mctal:1: its 20000 histories are not the output's 10000: not the MCTAL file of "},
      {"bins", "f        2\n       2       3", "f        2\n       2       4",
       "0001.mctal:5: its tally 4 bin 4 is not the output's: not the MCTAL file of "},
  };
  for (const Case& c : cases) {
    try {
      withMctalValues(output, parseMctal(replaced(text, c.from, c.to), "0001.mctal"));
      ADD_FAILURE() << c.name << ": taken";
    } catch (const workdir::FileError& error) {
      EXPECT_EQ(std::string(error.what()), c.message + kOutput) << c.name;
    }
  }
}

// Each tally's bins are labelled by its own axis lines, whether the tally
// before had the same energy bins, others, or as many others.
TEST(Mctal, EveryTallyIsLabelledByItsOwnBins) {
  // Builds a small tally of one surface and three energy bins with the same three values each
  // time, so that tallies differ in nothing but their number and energy axis.
  auto tally = [](int number, const std::string& energyAxis) {
    return "tally " + std::to_string(number) + " 2 0\nf 1\n 1\nd 1\nu 0\ns 0\nm 0\nc 0\n" +
           energyAxis +
           "t 0\nvals\n 1.00000E-04 0.1000 2.00000E-04 0.2000 3.00000E-04 0.3000\n"
           "tfc 1 1 1 1 1 1 1 1 1\n 10000 1.00000E-04 0.1000 1.00000E+03\n";
  };
  // "et 3" lists two bounds, its third bin being the total, while "e 3" lists three bounds and has
  // no total. Tally 24 repeats the axis of tally 4 after a different one, so labels carried over
  // from the tally before would show.
  const std::string energies = "et 3\n 2.00000E-01 2.00000E+00\n";
  const std::string text = "mcnp6 6 12/26/26 02:00:00 1 10000 1234567\n labels\nntal 4\n"
                           " 4 14 24 34\n" +
                           tally(4, energies) + tally(14, "et 3\n 5.00000E-01 5.00000E+00\n") +
                           tally(24, energies) + tally(34, "e 3\n 2.00000E-01 3.0E+00 4.0E+00\n");
  const McnpOutput mctal = parseMctal(text, "labels.mctal");
  ASSERT_TRUE(mctal.warnings.empty()) << mctal.warnings.front().problem;
  const std::pair<int, std::vector<std::string>> expected[] = {
      {4, {"2.0000E-01", "2.0000E+00", "total"}},
      {14, {"5.0000E-01", "5.0000E+00", "total"}},
      {24, {"2.0000E-01", "2.0000E+00", "total"}},
      {34, {"2.0000E-01", "3.0000E+00", "4.0000E+00"}},
  };
  for (const auto& [number, labels] : expected) {
    const Tally* read = mctal.tally(number);
    ASSERT_NE(read, nullptr) << number;
    std::vector<std::string> energyLabels;
    for (const TallyBin& bin : read->bins)
      energyLabels.push_back(bin.energy);
    EXPECT_EQ(energyLabels, labels) << number;
    // The third value must land in the third bin, whether that is a total or an ordinary energy
    // bin.
    EXPECT_EQ(read->bins[2].mean, 3e-4) << number;
  }
}

// The last text is a line that belongs to an MCTAL header but not to its start, so one familiar
// keyword is not enough.
TEST(Mctal, ToldApartFromAnOutputByItsFirstLines) {
  EXPECT_TRUE(looksLikeMctal(testing_support::readFile(kMctal)));
  EXPECT_FALSE(looksLikeMctal(testing_support::readFile(kOutput)));
  EXPECT_FALSE(looksLikeMctal("ntal 3\n"));
}

} // namespace
} // namespace mcnp
