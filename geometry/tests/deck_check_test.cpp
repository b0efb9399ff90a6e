#include "geometry/deck_check.h"

#include "geometry/deck_reader.h"
#include "small_decks.h"
#include "work_dir.h"

#include <gtest/gtest.h>

using namespace geometry;
using geometry_testing::deckText;

namespace {

std::string defaultText() {
  return testing_support::readFile(DEFAULT_DECK);
}

// The default deck with its source sphere line replaced.
std::string withSourceSphere(const std::string& line) {
  std::string text = defaultText();
  const std::size_t at = text.find("\n1 s ") + 1;
  text.replace(at, text.find('\n', at) - at, line);
  return text;
}

CheckOptions referencesOnly() {
  CheckOptions options;
  options.sourceCell = 1;             // the phantom's source cell
  options.sourceSphereCells = {1, 5}; // and the air around the body
  options.measureVolumes = false;
  options.searchGapsAndOverlaps = false;
  return options;
}

std::vector<std::string> kinds(const CheckReport& report) {
  std::vector<std::string> out;
  for (const Finding& f : report.findings)
    out.push_back(f.kind + (f.severity == Severity::error ? " error" : " warning"));
  return out;
}

TEST(CheckDeck, DefaultDeckReferencesAndSourceSphereAreClean) {
  const CheckReport report = checkDeck(parseDeck(defaultText(), "0001.i"), referencesOnly());
  EXPECT_EQ(kinds(report), std::vector<std::string>{});
  EXPECT_FALSE(report.hasErrors());
}

TEST(CheckDeck, SourceSphereInTheBodyNamesTheOrgans) {
  const Model m =
      parseDeck(withSourceSphere("1 s     0.000     0.000    35.000     1.000"), "0002.i");
  const CheckReport report = checkDeck(m, referencesOnly());
  ASSERT_TRUE(report.hasErrors());
  EXPECT_EQ(kinds(report), std::vector<std::string>{"source-sphere error"});
  EXPECT_EQ(report.findings[0].message,
            "source sphere at (0, 0, 35) radius 1 reaches into cells 47 (pancreas), 63 (trunk)");
  EXPECT_EQ(report.findings[0].line, 67);
  EXPECT_EQ(report.findings[0].cells, (std::vector<int>{47, 63}));
}

TEST(CheckDeck, SourceSphereOutOfTheWorldBox) {
  const Model m = parseDeck(withSourceSphere("1 s   451.800     0.000    35.000     1.000"), "b.i");
  const CheckReport report = checkDeck(m, referencesOnly());
  EXPECT_EQ(kinds(report), std::vector<std::string>{"source-sphere error"});
  EXPECT_NE(report.findings[0].message.find("out of the world box"), std::string::npos);
}

TEST(CheckDeck, ReferencesAndLayout) {
  const std::string text = deckText("1 0 -1 #9 imp:p=1\n2 0 1 -7 imp:p=1\n",
                                    "1 so 1\n2 so 3\n3 2 pz 0\n", "mode p\ntr1 0 0 0\n");
  const CheckReport report = checkDeck(parseDeck(text, "r.i", ReadMode::lenient), referencesOnly());
  EXPECT_EQ(kinds(report),
            (std::vector<std::string>{"undefined-surface error", "undefined-cell error",
                                      "undefined-transformation error", "unused-surface warning",
                                      "unused-surface warning", "unused-transformation warning"}));
  // Cell 5 is the air around the source sphere.
  const std::string fixed =
      deckText("1 0 -1 imp:p=1\n5 0 1 imp:p=1\n", "1 so 1\n2 so 3\n", "mode p\ntr1 0 0 0\n");
  const CheckReport clean = checkDeck(parseDeck(fixed, "f.i"), referencesOnly());
  EXPECT_EQ(kinds(clean),
            (std::vector<std::string>{"unused-surface warning", "unused-transformation warning"}));
  EXPECT_EQ(clean.findings[0].line, 6);
  EXPECT_FALSE(clean.hasErrors());
}

} // namespace

namespace {

// The source cell is the inside of its sphere (1 cm about the origin) and
// the air the rest of a ball of 5 cm: the surveys see the geometry without
// the sphere, the report the deck's own cells.
TEST(CheckDeck, SourceCellHasItsSpheresVolumeAndTheAirTheRest) {
  const std::string text = deckText("1 0 -1 imp:p=1\n5 0 1 -2 imp:p=1\n65 0 2 imp:p=0\n",
                                    "1 so 1\n2 so 5\n", "vol 4.18879 519.4 j\nmode p\n");
  CheckOptions options = referencesOnly();
  options.measureVolumes = true;
  const CheckReport report = checkDeck(parseDeck(text, "v.i"), options);
  EXPECT_EQ(kinds(report), std::vector<std::string>{}) << report.findings[0].message;
  ASSERT_EQ(report.volumes.size(), 2u); // the outside has no volume
  EXPECT_EQ(report.volumes[0].cell, 1);
  EXPECT_DOUBLE_EQ(report.volumes[0].volume, 4.0 / 3.0 * M_PI);
  EXPECT_EQ(report.volumes[0].sigma, 0);
  EXPECT_EQ(report.volumes[1].cell, 5);
  EXPECT_NEAR(report.volumes[1].volume, 4.0 / 3.0 * M_PI * 124, 4 * report.volumes[1].sigma + 0.5);
}

TEST(CheckDeck, LeftHandedTransformationIsAWarning) {
  const std::string text = deckText("1 0 -1 imp:p=1\n5 0 1 imp:p=1\n", "1 1 s 1 0 0 2\n",
                                    "tr1 0 0 0 1 0 0 0 1 0 0 0 -1\nmode p\n");
  const CheckReport report = checkDeck(parseDeck(text, "m.i"), referencesOnly());
  EXPECT_EQ(kinds(report), std::vector<std::string>{"left-handed-transformation warning"});
  EXPECT_EQ(report.findings[0].line, 7);
  EXPECT_EQ(report.findings[0].message,
            "tr1 is left-handed (determinant -1): the surfaces in its frame are mirrored");
}

// A survey that would take longer than the budget stops with one error
// naming what it did not finish; a deck of the same geometry after it gets
// the same answer at once.
TEST(CheckDeck, SurveyBeyondTheBudgetIsOneUnfinishedError) {
  CheckOptions options = referencesOnly();
  options.searchGapsAndOverlaps = true;
  options.maxSeconds = 1e-9;
  SurveyCache surveys;
  options.surveys = &surveys;
  for (const char* name : {"0001.i", "0002.i"}) {
    const CheckReport report = checkDeck(parseDeck(defaultText(), name), options);
    EXPECT_EQ(kinds(report), std::vector<std::string>{"unfinished error"}) << name;
    EXPECT_EQ(report.findings[0].message.rfind("not finished within the 1e-09 s allowed: ", 0), 0u)
        << report.findings[0].message;
  }
}

} // namespace
