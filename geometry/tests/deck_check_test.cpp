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
