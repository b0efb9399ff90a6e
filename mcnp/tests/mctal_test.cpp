#include "mcnp/mctal.h"
#include "mcnp/results_file.h"
#include "results_text.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace mcnp {
namespace {

const std::string kOutput = std::string(OUTPUTS_DIR) + "/run.o";
const std::string kMctal = std::string(OUTPUTS_DIR) + "/run.mctal";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(Mctal, TheSameRunAsOutputAndAsMctalGivesTheSameResults) {
  const McnpOutput output = readResults(kOutput);
  const McnpOutput mctal = readResults(kMctal);
  ASSERT_TRUE(output.finished()) << output.unfinishedReason();
  ASSERT_TRUE(mctal.finished()) << mctal.unfinishedReason();
  EXPECT_TRUE(output.warnings.empty());
  EXPECT_TRUE(mctal.warnings.empty());
  EXPECT_EQ(mctal.title, output.title);
  EXPECT_EQ(mctal.historiesDone, output.historiesDone);
  const auto lines = mcnp_test::resultLines(output);
  EXPECT_EQ(mcnp_test::resultLines(mctal), lines);
  // The perturbed values that follow each tally are not its results.
  EXPECT_EQ(lines[1], "  2 e=2.0000E-01 2.76130E-05 0.0474");
  ASSERT_EQ(mctal.tally(4)->chart.size(), 1u);
  EXPECT_EQ(mctal.tally(4)->chart[0].histories, 10000);
  EXPECT_DOUBLE_EQ(mctal.tally(4)->chart[0].figureOfMerit, 1000.0);
}

TEST(Mctal, AnUnreadableTallyBlockIsOneWarningAndTheOthersAreRead) {
  const std::string text = testing_support::readFile(kMctal);
  struct Case {
    const char* name;
    std::string from, to;
    int tally;
    std::string problem;
    long line;
  };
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

TEST(Mctal, AFileCutShortIsNoFinishedResult) {
  const std::string text = testing_support::readFile(kMctal);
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

TEST(Mctal, ItsValuesGoIntoTheOutputOfTheSameRunOnly) {
  const McnpOutput output = readResults(kOutput);
  const std::string text = testing_support::readFile(kMctal);
  // A title cut shorter is the same run; the output keeps its labels.
  McnpOutput values =
      parseMctal(replaced(replaced(text, " one run written both ways", " one run written"),
                          "7.49090E-04 0.0068", "7.49095E-04 0.0067"),
                 "0001.mctal");
  const McnpOutput combined = withMctalValues(output, values);
  EXPECT_DOUBLE_EQ(combined.tally(4)->bins[1].mean, 7.49095e-4);
  EXPECT_DOUBLE_EQ(combined.tally(4)->bins[1].relativeError, 0.0067);
  EXPECT_EQ(combined.tally(4)->checks, output.tally(4)->checks);
  struct Case {
    const char* name;
    std::string from, to, message;
  };
  const Case cases[] = {
      {"title", " one run written both ways", " another run",
       "0001.mctal:2: its title 'another run' is not the output's 'one run written both ways': "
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

TEST(Mctal, ToldApartFromAnOutputByItsFirstLines) {
  EXPECT_TRUE(looksLikeMctal(testing_support::readFile(kMctal)));
  EXPECT_FALSE(looksLikeMctal(testing_support::readFile(kOutput)));
  EXPECT_FALSE(looksLikeMctal("ntal 3\n"));
}

} // namespace
} // namespace mcnp
