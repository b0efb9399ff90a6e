/*
 * Checks how results are marked with the program that made them, and how the ten statistical
 * checks are judged. A small finished output is built by runWithChecks from a code line, a title
 * and a "passed?" row, then parsed. Several tests carry the parsed result on through mergeRuns and
 * through outputText or mctalText, and parse the written text again. What is compared after such a
 * round trip is the producer or the checks, since losing either would let a result claim more than
 * its run gave.
 */
#include "mcnp/merge.h"

#include "mcnp/mctal.h"
#include "mcnp/output.h"
#include "mcnp/output_writer.h"

#include <gtest/gtest.h>

namespace mcnp {
namespace {

// A finished run of one flux tally with its "passed?" row as given.
std::string runWithChecks(const std::string& codeLines, const std::string& title,
                          const std::string& passedRow) {
  // The code lines go first and may be empty, which leaves a blank first line. The termination
  // line and the computer time at the end are what make the run count as finished.
  return codeLines + "\n    1-       " + title +
         "\n\n"
         "1tally        4        nps =        1000\n"
         "           tally type 4    track length estimate of particle flux.      units   "
         "1/cm**2\n"
         "           particle(s): photons\n\n"
         " cell  2\n"
         "                 1.00000E-05 0.0500\n"
         " ========================================\n\n"
         "           results of 10 statistical checks for the estimated answer for the "
         "tally fluctuation chart (tfc) bin of tally        4\n\n"
         " passed?" +
         passedRow +
         "\n\n"
         "1problem summary\n\n"
         "      run terminated when        1000  particle histories were done.\n\n"
         " computer time =    0.02 minutes\n";
}

// Ten words, one per check, in the order the reader numbers them; the rows below differ from it by
// position.
const std::string kAllYes = "  yes yes yes yes yes yes yes yes yes yes";

TEST(Producer, EachResultFileNamesWhatWroteIt) {
  struct Case {
    const char* what;
    std::string codeLines, title;
    std::string expected;
  };
  // When both lines are present, the code name line wins over the "1mcnp" line. Two of the cases
  // contain the word MCNP inside "not MCNP", so finding that word is not enough to call a result
  // MCNP's.
  const Case cases[] = {
      {"MCNP names its code and version",
       "          Code Name & Version = MCNP6, 6.2\n1mcnp     version 6     ld=05/08/13", "deck 1",
       "MCNP (MCNP6, 6.2)"},
      {"only the version line", "1mcnp     version 5     ld=test", "deck 1",
       "MCNP (mcnp version 5)"},
      {"no code line at all", "", "deck 1", "MCNP"},
      {"the photon transport's code line",
       "          Code Name & Version = Quorvelin photon transport, not MCNP", "deck 1",
       "photon transport, not MCNP"},
      {"the stand-in's title", "          Code Name & Version = MCNP stand-in",
       "Quorvelin MCNP stand-in, not MCNP - deck 1", "stand-in, not MCNP"},
  };
  for (const Case& c : cases) {
    const McnpOutput output = parseMcnpOutput(runWithChecks(c.codeLines, c.title, kAllYes), "r.o");
    EXPECT_EQ(producerText(output.producer), c.expected) << c.what;
  }
}

TEST(Producer, MctalHeadersNameTheCodeAndVersionOrQuorvelinsPrograms) {
  // A title and a tally count of zero: the header line is all that matters here.
  const std::string body = " a title\nntal     0\n";
  EXPECT_EQ(
      producerText(
          parseMctal("mcnp6   6     12/26/26 02:00:00     1     10000   1234567\n" + body, "m")
              .producer),
      "MCNP (mcnp6 6)");
  // The code name itself holds spaces and a comma, so it cannot be taken as the first word of the
  // header. The version 6 after it is left out of the producer text.
  EXPECT_EQ(producerText(parseMctal("Quorvelin photon transport, not MCNP   6     01/01/26 "
                                    "00:00:00     1     10000   0\n" +
                                        body,
                                    "m")
                             .producer),
            "photon transport, not MCNP");
}

TEST(Producer, SurvivesWritingBackAndMergingUnderAnotherCodeName) {
  struct Case {
    std::string codeLines, title;
    Producer::Kind kind;
  };
  const Case cases[] = {
      {"          Code Name & Version = MCNP6, 6.2", "deck 1", Producer::Kind::mcnp},
      {"          Code Name & Version = Quorvelin photon transport, not MCNP", "deck 1",
       Producer::Kind::photonTransport},
      {"", "Quorvelin MCNP stand-in, not MCNP - deck 1", Producer::Kind::standIn},
  };
  for (const Case& c : cases) {
    const McnpOutput run = parseMcnpOutput(runWithChecks(c.codeLines, c.title, kAllYes), "r.o");
    // The run is merged with itself, so both parts have the same producer and the merge must keep
    // it.
    const McnpOutput merged = mergeRuns({run, run});
    // Names neither MCNP nor another producer, so the kind found after reading back must have been
    // carried by the written text in some other way.
    const std::string code = "merge of 2 runs by deckrun --split";
    const McnpOutput asOutput = parseMcnpOutput(outputText(merged, code), "m.o");
    const McnpOutput asMctal = parseMctal(mctalText(merged, code), "m.mctal");
    EXPECT_EQ(asOutput.producer.kind, c.kind) << c.codeLines << c.title;
    EXPECT_EQ(asMctal.producer.kind, c.kind) << c.codeLines << c.title;
    if (c.kind == Producer::Kind::mcnp) {
      // Searched for rather than compared, so the version may stand within a longer text.
      EXPECT_NE(asOutput.producer.version.find("MCNP6, 6.2"), std::string::npos);
    }
  }
}

TEST(Producer, AMixtureIsNeverPassedOffAsMcnp) {
  const Producer mcnp{Producer::Kind::mcnp, "MCNP6, 6.2"};
  const Producer other{Producer::Kind::mcnp, "MCNP6, 6.3"};
  const Producer photon{Producer::Kind::photonTransport, ""};
  const Producer standIn{Producer::Kind::standIn, ""};
  EXPECT_EQ(combinedProducer(mcnp, mcnp), mcnp);
  // Both are MCNP, but no single version is true of the mixture, so the version is dropped and the
  // kind stays.
  EXPECT_EQ(producerText(combinedProducer(mcnp, other)), "MCNP");
  // The kinds rank: photonTransport prevails over mcnp, and standIn over both. The result is the
  // whole winning producer, so the MCNP version does not leak into it.
  EXPECT_EQ(combinedProducer(mcnp, photon), photon);
  EXPECT_EQ(combinedProducer(standIn, photon), standIn);
  EXPECT_EQ(combinedProducer(mcnp, standIn), standIn);
}

TEST(StatisticalChecks, NotComputedIsAThirdStateNeverCountedAsPassed) {
  struct Case {
    std::string row;
    ChecksVerdict overall;
    std::string verdict;
  };
  // A miss outweighs a check that was not computed: with one "no" and one "n/a" the verdict is
  // missed, and the other is mentioned after it. With "n/a" alone the overall verdict is
  // notComputed, even when the nine others passed.
  const Case cases[] = {
      {kAllYes, ChecksVerdict::passed, "passed"},
      {"  yes yes yes yes  no yes yes yes yes yes", ChecksVerdict::missed,
       "missed 1 of 10 (first: variance of the variance value)"},
      {"  n/a n/a n/a n/a n/a n/a n/a n/a n/a n/a", ChecksVerdict::notComputed, "not computed"},
      {"  yes yes n/a yes yes yes yes yes yes yes", ChecksVerdict::notComputed,
       "1 of 10 not computed"},
      {"  yes yes n/a yes  no yes yes yes yes yes", ChecksVerdict::missed,
       "missed 1 of 10 (first: variance of the variance value), 1 not computed"},
  };
  for (const Case& c : cases) {
    const McnpOutput output = parseMcnpOutput(runWithChecks("", "deck", c.row), "r.o");
    // "n/a" is a valid entry in the row, so it must not raise the warning that an unreadable word
    // does.
    ASSERT_TRUE(output.warnings.empty()) << c.row;
    const Tally& tally = *output.tally(4);
    EXPECT_EQ(checksOverall(tally), c.overall) << c.row;
    EXPECT_EQ(checksVerdict(tally), c.verdict) << c.row;
    EXPECT_EQ(checksPassed(tally), c.overall == ChecksVerdict::passed) << c.row;
    // Written back, each check reads as it was.
    const McnpOutput again = parseMcnpOutput(outputText(output, "MCNP6, 6.2"), "again.o");
    // Compares all ten at once, so an "n/a" that came back as yes or no, or in another column, is
    // caught.
    EXPECT_EQ(again.tally(4)->checks, tally.checks) << c.row;
  }
}

// The first column reads yes, n/a, no over the three runs and counts as missed. The second is yes
// in all three and stays passed. The tenth is yes, yes, n/a and becomes notComputed.
TEST(StatisticalChecks, AMergedCheckIsMissedWhenAnyRunMissedItAndNotComputedWhenAnyLacksIt) {
  const McnpOutput passed = parseMcnpOutput(runWithChecks("", "deck", kAllYes), "1.o");
  const McnpOutput lacking = parseMcnpOutput(
      runWithChecks("", "deck", "  n/a yes yes yes yes yes yes yes yes yes"), "2.o");
  const McnpOutput missed = parseMcnpOutput(
      runWithChecks("", "deck", "   no yes yes yes yes yes yes yes yes n/a"), "3.o");
  const auto& checks = *mergeRuns({passed, lacking, missed}).tally(4)->checks;
  EXPECT_EQ(checks[0], Check::missed);
  EXPECT_EQ(checks[1], Check::passed);
  EXPECT_EQ(checks[9], Check::notComputed);
  // With the run that missed a check left out, the one "n/a" in the first column decides.
  EXPECT_EQ(checksOverall(*mergeRuns({passed, lacking}).tally(4)), ChecksVerdict::notComputed);
  // A MCTAL file holds no checks: its tallies' checks are not computed.
  const McnpOutput mctal = parseMctal(mctalText(passed, "MCNP6, 6.2"), "m");
  EXPECT_EQ(checksOverall(*mctal.tally(4)), ChecksVerdict::notComputed);
}

} // namespace
} // namespace mcnp
