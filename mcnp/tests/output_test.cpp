/*
 * Checks the reader of MCNP output files against one finished run and edited copies of it. The
 * fixture is read either straight from disk by readMcnpOutput or as text, which the helpers cut or
 * alter before parseMcnpOutput gets it. Expected line numbers are counted in the altered text
 * itself, so they follow the fixture when it changes. Tests that look at results lean on its four
 * tallies, 4, 14, 46 and 84 in that order. Edits match exact runs of spaces, so a change to the
 * fixture's layout must be carried into the strings here.
 */
#include "mcnp/output.h"
#include "work_dir.h"
#include "workdir/file_error.h"

#include <gtest/gtest.h>

namespace mcnp {
namespace {

const std::string kFixture = std::string(OUTPUTS_DIR) + "/finished.o";

// Reads the file anew on each call, so a test can edit its copy without affecting another test.
std::string fixtureText() {
  return testing_support::readFile(kFixture);
}

// The 1-based number of the line holding `text`.
long lineOf(const std::string& output, const std::string& text) {
  const std::size_t at = output.find(text);
  // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and would not
  // compile in a function that returns one.
  EXPECT_NE(at, std::string::npos) << text;
  return 1 + static_cast<long>(
                 std::count(output.begin(), output.begin() + static_cast<long>(at), '\n'));
}

// Changes the first occurrence and leaves later ones, so `from` must be long enough to hit the
// intended place first. The text is taken by value, which keeps the caller's copy whole. If `from`
// is absent, the EXPECT names it and std::string::replace then throws std::out_of_range, ending
// the test.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

// Equals the number of the last line when the text ends in a line feed, as a non-empty result of
// cutBefore does.
long lineCount(const std::string& text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// The text up to (not including) the line holding `marker`.
std::string cutBefore(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  // Keeps the line feed that ends the line before the marker: for "a\nbc\n" and "c" the match is
  // at 3, the line feed at 1, and "a\n" remains. With the marker on the first line rfind gives
  // npos, npos + 1 wraps to 0, and the result is empty.
  return text.substr(0, text.rfind('\n', at) + 1);
}

TEST(McnpOutput, ReadsEveryTallyPrintOfAFinishedRun) {
  const McnpOutput output = readMcnpOutput(kFixture);
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(output.tallies.size(), 4u);
  EXPECT_TRUE(output.finished()) << output.unfinishedReason();
  EXPECT_EQ(output.historiesDone, 1000000);

  const Tally& flux = output.tallies[0];
  EXPECT_EQ(flux.number, 4);
  EXPECT_EQ(flux.type, 4);
  EXPECT_EQ(flux.description, "track length estimate of particle flux.");
  EXPECT_EQ(flux.units, "1/cm**2");
  EXPECT_EQ(flux.particles, "photons");
  EXPECT_EQ(flux.histories, 1000000);
  ASSERT_EQ(flux.bins.size(), 1u);
  EXPECT_EQ(flux.bins[0].label, "8");
  // A bin without an energy axis has an empty label there, not "total".
  EXPECT_EQ(flux.bins[0].energy, "");
  EXPECT_DOUBLE_EQ(flux.bins[0].mean, 4.44873e-05);
  EXPECT_DOUBLE_EQ(flux.bins[0].relativeError, 0.0002);

  // Energy bins, the three-digit exponent without its letter, and the total line.
  const Tally& energies = output.tallies[1];
  EXPECT_EQ(energies.number, 14);
  ASSERT_EQ(energies.bins.size(), 4u);
  EXPECT_EQ(energies.bins[0].energy, "1.0000E-01");
  // The output prints this value as 1.23456-105; the sign inside the digits has to be taken as the
  // start of the exponent.
  EXPECT_DOUBLE_EQ(energies.bins[2].mean, 1.23456e-105);
  EXPECT_EQ(energies.bins[3].energy, "total");
  EXPECT_EQ(energies.bins[3].label, "9");
  EXPECT_DOUBLE_EQ(energies.bins[3].mean, 2.625e-05);

  // Two cells and their total bin, with the masses block.
  const Tally& deposition = output.tallies[2];
  EXPECT_EQ(deposition.number, 46);
  EXPECT_EQ(deposition.type, 6);
  EXPECT_EQ(deposition.units, "mev/gram");
  EXPECT_EQ(deposition.cells, (std::vector<std::string>{"11", "12"}));
  // Runs parallel to the cells above: 150 belongs to cell 11 and 250 to cell 12. The total bin has
  // no entry in either list, hence two cells but three bins.
  EXPECT_EQ(deposition.cellValues, (std::vector<double>{150.0, 250.0}));
  ASSERT_EQ(deposition.bins.size(), 3u);
  EXPECT_EQ(deposition.bins[1].label, "12");
  EXPECT_DOUBLE_EQ(deposition.bins[1].relativeError, 0.125);
  EXPECT_EQ(deposition.bins[2].label, "total");
  EXPECT_DOUBLE_EQ(deposition.bins[2].mean, 1.0625e-06);

  // The sdef card as the output echoes it.
  ASSERT_EQ(output.echoedSourceCards.size(), 1u);
  EXPECT_EQ(output.echoedSourceCards[0].text,
            "sdef cel 1 par 2 erg    0.661 pos  -100.000     0.000   -80.000");
  EXPECT_EQ(output.echoedSourceCards[0].line, 9);

  const Tally& unionBin = output.tallies[3];
  EXPECT_EQ(unionBin.number, 84);
  ASSERT_EQ(unionBin.bins.size(), 1u);
  EXPECT_EQ(unionBin.bins[0].label, "(42 43)");
}

TEST(McnpOutput, KeepsTheVerdictOfTheTenChecks) {
  const McnpOutput output = readMcnpOutput(kFixture);
  EXPECT_EQ(checksVerdict(*output.tally(4)), "passed");
  EXPECT_TRUE(checksPassed(*output.tally(84)));
  const Tally& failed = *output.tally(46);
  EXPECT_FALSE(checksPassed(failed));
  // The row for tally 46 reads yes, yes, yes, yes, no, no, yes, yes, yes, no. Three checks are
  // missed, and the first of them is the fifth column, the variance of the variance value.
  EXPECT_EQ(checksVerdict(failed), "missed 3 of 10 (first: variance of the variance value)");
  EXPECT_EQ(
      failed.checkStatus,
      "missed  3 of 10 tfc bin checks: the variance of the variance value is greater than 0.10");

  // Without the "passed?" row the status table's words decide.
  const McnpOutput statusOnly = parseMcnpOutput(
      replaced(fixtureText(),
               " passed?        yes          yes      yes          yes              no       no  "
               "       yes               yes        yes          no\n",
               ""),
      "statusonly.o");
  EXPECT_FALSE(checksPassed(*statusOnly.tally(46)));
  // With no row to count, the verdict is the status text itself, word for word.
  EXPECT_EQ(checksVerdict(*statusOnly.tally(46)), statusOnly.tally(46)->checkStatus);
}

TEST(McnpOutput, NeverTakesAnUnfinishedOrFatalRunForAResult) {
  const std::string text = fixtureText();
  struct Case {
    const char* name;
    std::string output;
    std::string reason; // part of the reason given
    long line;          // the line to blame
  };
  // The cut falls between the heading of cell 12 and its values, so the heading is the last place
  // the reader got to and is the line to blame.
  const std::string cutInTally = cutBefore(text, "                 5.00000E-07 0.1250");
  // Everything after the inserted line still looks like a finished run, termination line and
  // computer time included. The fatal error alone must be enough to reject it.
  const std::string fatal =
      replaced(text, " warning.  1 materials",
               " fatal error.  cell 8 is not defined.\n warning.  1 materials");
  const std::string noEnd = cutBefore(text, "      run terminated when");
  // Here the termination line is still present, so this case shows that the computer time is
  // required as well.
  const std::string noTime = cutBefore(text, " computer time =");
  // Where an ending is missing there is no faulty line to point at, so the last line of the text
  // is blamed, which lineCount gives.
  const Case cases[] = {
      {"cut inside a tally print", cutInTally, "ends inside the print of tally 46",
       lineOf(text, " cell  12")},
      {"fatal error", fatal, "fatal error: fatal error.  cell 8 is not defined.",
       lineOf(fatal, " fatal error.")},
      {"no termination line", noEnd, "run did not finish", lineCount(noEnd)},
      {"no computer time", noTime, "\"computer time =\"", lineCount(noTime)},
  };
  for (const Case& c : cases) {
    const McnpOutput output = parseMcnpOutput(c.output, "0007.o");
    EXPECT_FALSE(output.finished()) << c.name;
    EXPECT_NE(output.unfinishedReason().find(c.reason), std::string::npos)
        << c.name << ": " << output.unfinishedReason();
    EXPECT_EQ(output.unfinishedLine(), c.line) << c.name;
  }
  // What was complete before the cut is still there for listing.
  const McnpOutput cut = parseMcnpOutput(cutInTally, "0007.o");
  ASSERT_EQ(cut.tallies.size(), 3u);
  // Cell 11 had its values before the cut; cell 12 had a heading alone and adds no bin.
  EXPECT_EQ(cut.tallies[2].bins.size(), 1u);
}

TEST(McnpOutput, StepsOverABlockItCannotReadWithOneWarningNamingTheLine) {
  const std::string text = fixtureText();
  struct Case {
    const char* name;
    std::string from, to;
    // Zero means that no tally is dropped, which changes the count expected in the loop below.
    int tally;              // the tally left out (its checks only, for the checks row)
    std::string problem;    // part of the warning
    // Looked up in the altered text by its first match, so it must not occur on an earlier line.
    std::string lineMarker; // text on the line to blame
  };
  // Each edit spoils one field. A missing value is noticed only at the next heading, so "bin
  // without values" blames cell 12 although the message names bin 11. The overflow cases come with
  // and without the exponent letter, as both forms must be refused rather than read as infinity.
  const Case cases[] = {
      {"mean not a number", "2.00000E-06 0.0310", "2.0000O-06 0.0310", 46,
       "tally 46: bin '11': expected a mean and a relative error, '2.0000O-06' is not a number",
       "2.0000O-06"},
      {"error not a number", "4.44873E-05 0.0002", "4.44873E-05 n/a", 4,
       "tally 4: bin '8': expected a mean and a relative error", "4.44873E-05 n/a"},
      {"energy not a number", "5.0000E-01   2.50000E-05", "5.0000E-0l   2.50000E-05", 14,
       "expected an energy", "5.0000E-0l"},
      {"history count", "1tally       46        nps =     1000000",
       "1tally       46        nps =     1OOOOOO", 46, "history count", "1OOOOOO"},
      {"volume", "1.50000E+02 2.50000E+02", "1.50000E+02 ***********", 46, "volume or mass",
       "1.50000E+02 ****"},
      {"bin without values", " cell  11\n                 2.00000E-06 0.0310\n", " cell  11\n", 46,
       "tally 46: bin '11' ends without its mean", " cell  12"},
      {"nan", "2.00000E-06 0.0310", "-NaN 0.0310", 46, "'-NaN' is not a number (nan)", "-NaN"},
      {"infinite", "4.44873E-05 0.0002", "4.44873E-05 Inf", 4, "'Inf' is infinite", "Inf"},
      {"overflow", "2.00000E-06 0.0310", "1.00000E+400 0.0310", 46,
       "'1.00000E+400' is beyond the range of a double", "1.00000E+400"},
      {"overflow without the letter", "2.00000E-06 0.0310", "1.00000+400 0.0310", 46,
       "'1.00000+400' is beyond the range of a double", "1.00000+400"},
      {"error overflow", "4.44873E-05 0.0002", "4.44873E-05 1.0E+400", 4,
       "'1.0E+400' is beyond the range of a double", "4.44873E-05 1.0E+400"},
      {"negative error", "4.44873E-05 0.0002", "4.44873E-05 -0.5000", 4,
       "the relative error '-0.5000' is negative", "-0.5000"},
      {"checks row", "yes          no\n", "yes          maybe\n", 0, "\"passed?\" row", "maybe"},
  };
  for (const Case& c : cases) {
    const std::string broken = replaced(text, c.from, c.to);
    const McnpOutput output = parseMcnpOutput(broken, "0003.o");
    // Exactly one: the rest of a block that is stepped over must not raise further warnings.
    // ASSERT guards the front() below.
    ASSERT_EQ(output.warnings.size(), 1u) << c.name;
    const std::string warning = warningText(output, output.warnings.front());
    EXPECT_NE(warning.find(c.problem), std::string::npos) << c.name << ": " << warning;
    // rfind with position 0 can match only at the start, so this tests that the warning begins
    // with file name and line number.
    EXPECT_EQ(warning.rfind("0003.o:" + std::to_string(lineOf(broken, c.lineMarker)) + ": ", 0), 0u)
        << c.name << ": " << warning;
    // The other tallies are read all the same, and the run still finished.
    EXPECT_TRUE(output.finished()) << c.name;
    EXPECT_EQ(output.tallies.size(), c.tally ? 3u : 4u) << c.name;
    if (c.tally) {
      EXPECT_EQ(output.tally(c.tally), nullptr) << c.name;
      // Compares addresses: warningOf must point at the entry in the list, not at an equal one
      // elsewhere.
      EXPECT_EQ(output.warningOf(c.tally), &output.warnings.front()) << c.name;
    }
    // Tally 84 is printed last, so finding it shows that reading went on after the spoiled block.
    EXPECT_NE(output.tally(84), nullptr) << c.name;
  }
  // The ten checks of tally 46 are not known from a broken row.
  const McnpOutput badRow =
      parseMcnpOutput(replaced(text, "yes          no\n", "yes          maybe\n"), "0003.o");
  EXPECT_FALSE(badRow.tally(46)->checks);
}

TEST(McnpOutput, UnderflowIsZeroOnlyWhereThePrintedValueIsBelowTheSmallestDouble) {
  // 2.00000-400 means 2e-400, far below the smallest positive double of about 4.9e-324. It becomes
  // zero without a warning, unlike an overflow, while 1.23456e-105 in tally 14 is well within
  // range and must keep its value.
  const McnpOutput output =
      parseMcnpOutput(replaced(fixtureText(), "2.00000E-06 0.0310", "2.00000-400 0.0310"), "u.o");
  ASSERT_TRUE(output.warnings.empty());
  EXPECT_EQ(output.tally(46)->bins[0].mean, 0.0);
  EXPECT_DOUBLE_EQ(output.tally(14)->bins[2].mean, 1.23456e-105);
}

TEST(McnpOutput, EnergyTableWithoutTotalEndsAtTheNextBinOrTheEndOfThePrint) {
  // Without its total line the table of cell 9 can end only at the heading of cell 10, and the
  // table of cell 10 only where the print ends.
  std::string text = replaced(fixtureText(), "      total      2.62500E-05 0.0038\n", "");
  // A second cell after the table, and a table that runs to the print's end.
  text = replaced(text, "    1.0000E+00   1.23456-105 0.9000\n",
                  "    1.0000E+00   1.23456-105 0.9000\n cell  10\n      energy\n"
                  "    1.0000E+00   3.00000E-06 0.0500\n");
  const McnpOutput output = parseMcnpOutput(text, "0002.o");
  ASSERT_TRUE(output.finished()) << output.unfinishedReason();
  const Tally& tally = *output.tally(14);
  // Three energies for cell 9 and one for cell 10; a missed boundary would give the last bin the
  // wrong label.
  ASSERT_EQ(tally.bins.size(), 4u);
  EXPECT_EQ(tally.bins[2].label, "9");
  EXPECT_EQ(tally.bins[3].label, "10");
  EXPECT_EQ(tally.bins[3].energy, "1.0000E+00");
  EXPECT_DOUBLE_EQ(tally.bins[3].mean, 3e-6);
}

TEST(McnpOutput, LaterPrintOfATallyReplacesTheEarlier) {
  std::string text = fixtureText();
  // The whole print of tally 4, from its own heading up to that of tally 14.
  const std::string first = text.substr(
      text.find("1tally        4"), text.find("1tally       14") - text.find("1tally        4"));
  std::string early = replaced(first, "nps =     1000000", "nps =      500000");
  early = replaced(early, "4.44873E-05 0.0002", "4.40000E-05 0.0003");
  // The copy goes in front of the original, so the print with 500000 histories is met first and
  // the one with 1000000 must win.
  text.insert(text.find("1tally        4"), early);
  const McnpOutput output = parseMcnpOutput(text, "0001.o");
  // Still four: the later print takes the place of the earlier one instead of adding a second
  // tally 4.
  ASSERT_EQ(output.tallies.size(), 4u);
  EXPECT_EQ(output.tallies[0].histories, 1000000);
  EXPECT_DOUBLE_EQ(output.tallies[0].bins[0].mean, 4.44873e-05);
}

TEST(McnpOutput, FileReadingMatchesWholeTextAcrossBlocksAndLineEnds) {
  testing_support::WorkDir dir;
  // Filler of varied line lengths puts line breaks on both sides of every
  // block boundary of the reader.
  std::string filler;
  // The run of x grows from 0 to 96 and starts over, so about 19,000 lines of shifting length are
  // made. Each looks like an echoed comment card and adds no result.
  for (int i = 0; filler.size() < 1300000; ++i)
    filler += "    " + std::to_string(i) + "-       c " +
              std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
  const std::string text = filler + fixtureText();
  std::string crlf;
  for (char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The last line then ends with the file and must still be read and counted.
  const std::string noFinalLineFeed = text.substr(0, text.size() - 1);
  const McnpOutput expected = parseMcnpOutput(text, "big.o");
  ASSERT_TRUE(expected.finished());
  // CRLF adds one byte per line, which also moves every later line against the block boundaries.
  for (const std::string& variant : {text, crlf, noFinalLineFeed}) {
    testing_support::writeFile("big.o", variant);
    const McnpOutput read = readMcnpOutput("big.o");
    EXPECT_TRUE(read.finished());
    EXPECT_EQ(read.lines, expected.lines);
    ASSERT_EQ(read.tallies.size(), expected.tallies.size());
    for (std::size_t i = 0; i < read.tallies.size(); ++i) {
      ASSERT_EQ(read.tallies[i].bins.size(), expected.tallies[i].bins.size());
      for (std::size_t j = 0; j < read.tallies[i].bins.size(); ++j) {
        EXPECT_EQ(read.tallies[i].bins[j].label, expected.tallies[i].bins[j].label);
        // Exact equality is right here, because both sides convert the same digits.
        EXPECT_EQ(read.tallies[i].bins[j].mean, expected.tallies[i].bins[j].mean);
      }
    }
  }
}

TEST(McnpOutput, MissingFileIsNamed) {
  testing_support::WorkDir dir;
  try {
    readMcnpOutput("0009.o");
    // Reached only when nothing was thrown, which would mean a missing file passed for a result.
    FAIL();
  } catch (const workdir::FileError& error) {
    EXPECT_EQ(std::string(error.what()), "0009.o: cannot be opened: No such file or directory");
  }
}

} // namespace
} // namespace mcnp
