/*
 * Passes hand-built reports through reportText and reportJson and compares each result with one
 * whole expected string, so a change in key order, spacing or plural form fails here. No deck is
 * read or measured.
 */
#include "report.h"

#include <gtest/gtest.h>

using namespace geometry;

namespace {

Finding finding(Severity severity, const char* kind, const char* message, int line) {
  Finding f;
  f.severity = severity;
  f.kind = kind;
  f.message = message;
  f.line = line;
  return f;
}

TEST(Report, TextNamesTheDeckAndLineThenCountsPerDeck) {
  CheckReport report;
  report.deck = "0002.i";
  EXPECT_EQ(deckcheck::reportText(report), "0002.i: 0 errors, 0 warnings\n");
  // A line of 0 means no line is known, so the second finding prints without a number after the
  // deck name. One of each severity also checks the singular forms in the count.
  report.findings = {finding(Severity::error, "source-sphere", "reaches into cell 47", 67),
                     finding(Severity::warning, "gap", "gap in no cell", 0)};
  EXPECT_EQ(deckcheck::reportText(report), "0002.i:67: error: reaches into cell 47\n"
                                           "0002.i: warning: gap in no cell\n"
                                           "0002.i: 1 error, 1 warning\n");
}

TEST(Report, JsonCarriesItsSchemaAndEscapesText) {
  CheckReport report;
  report.deck = "a \"b\".i";
  Finding f = finding(Severity::error, "gap", "tab\there", 0);
  f.cells = {4, 5};
  // Negative zero must print as plain 0. The volume's card is left unset below and comes out as
  // null.
  f.point = Vec3{1, 2.5, -0.0};
  f.volume = 0.25;
  report.findings.push_back(f);
  CellVolume volume;
  volume.cell = 4;
  volume.volume = 12.5;
  volume.sigma = 0.01;
  volume.mass = 13;
  volume.tallied = true;
  report.volumes.push_back(volume);
  EXPECT_EQ(deckcheck::reportJson({report}),
            "[\n {\"schema\": 1, \"deck\": \"a \\\"b\\\".i\", \"errors\": 1, \"warnings\": 0, "
            "\"findings\": [{\"severity\": \"error\", \"kind\": \"gap\", \"line\": 0, "
            "\"message\": \"tab\\u0009here\", \"cells\": [4, 5], \"point\": [1, 2.5, 0], "
            "\"volume\": 0.25}], \"volumes\": [{\"cell\": 4, \"volume\": 12.5, \"sigma\": 0.01, "
            "\"card\": null, \"mass\": 13, \"tallied\": true}]}\n]\n");
  EXPECT_EQ(deckcheck::reportJson({}), "[]\n");
}

} // namespace
