/*
 * Turns a golden case into deck text, either read from the transcribed file or produced by a real
 * deckmaker run. For a run, the case's parameter changes are looked up by name, the caller's
 * changes are laid over them, and the program is started in a fresh directory. A failed run or a
 * missing deck is reported to gtest and gives an empty list, so callers check the count before
 * indexing.
 */
#include "deck_runs.h"

#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace golden {

// Each name is also the stem of the golden file and a gtest parameter name, so it must be unique
// and hold only letters, digits and underscores.
const std::vector<GoldenCase> kGoldenCases = {
    {"default", {}},
    {"neutron_wt",
     {{"part.tmp", "neutron"},
      {"matx.tmp", "wt%"},
      {"mode.tmp", "n"},
      {"imp.tmp", "n"},
      {"tally.tmp", "n"}}},
    {"neutron_at",
     {{"part.tmp", "neutron"}, {"mode.tmp", "n"}, {"imp.tmp", "n"}, {"tally.tmp", "n"}}},
    {"electron_at", {{"part.tmp", "electron"}, {"mode.tmp", "p e"}, {"imp.tmp", "p,e"}}},
    {"spectrum_m2",
     {{"stype.tmp", "2"},
      {"energy.tmp", std::nullopt},
      {"nspc.tmp", "2"},
      {"espc.tmp", "0.661\n1.173"},
      {"pspc.tmp", "0.851\n1"}}},
    {"imp_np", {{"imp.tmp", "n,p"}}},
    {"imp_npe", {{"imp.tmp", "n,p,e"}}},
    {"tally_np", {{"tally.tmp", "n,p"}, {"mode.tmp", "n p"}, {"imp.tmp", "n,p"}}},
    {"mode_np", {{"mode.tmp", "n p"}, {"imp.tmp", "n,p"}}},
    {"sden_half", {{"sden.tmp", "0.5"}}},
    {"nps_10digit", {{"nps.tmp", "1000000000"}}},
    {"spectrum_r25",
     {{"stype.tmp", "2"},
      {"energy.tmp", std::nullopt},
      {"nspc.tmp", "1"},
      {"espc.tmp", "0.661"},
      {"pspc.tmp", "0.851"},
      {"r.tmp", "2.5"},
      {"x.tmp", "123.4567"},
      {"y.tmp", "-45.5"},
      {"z.tmp", "35"}}},
};

namespace {

const GoldenCase& caseNamed(const std::string& name) {
  for (const GoldenCase& c : kGoldenCases) {
    if (c.name == name) {
      return c;
    }
  }
  throw std::invalid_argument("no golden case " + name);
}

} // namespace

std::string goldenDeck(const std::string& caseName) {
  return testing_support::readFile(std::string(GOLDEN_DIR) + "/" + caseName + ".i");
}

std::vector<std::string> programDecks(const std::string& caseName,
                                      const testing_support::ParameterChanges& extra,
                                      int deckCount) {
  // A copy, so that the extra changes, which win over the case's own for the same file, never
  // reach the shared table.
  testing_support::ParameterChanges changes = caseNamed(caseName).changes;
  for (const auto& [name, text] : extra) {
    changes[name] = text;
  }
  // Must outlive the loop below, which reads the decks by relative name.
  testing_support::WorkDir dir;
  testing_support::writeParameters(changes);
  const testing_support::ProgramRun run =
      testing_support::runCommand("'" DECKMAKER_PATH "' </dev/null");
  if (run.status != 0) {
    ADD_FAILURE() << "deckmaker exited with " << run.status << " on case " << caseName << ":\n"
                  << run.err;
    return {};
  }
  std::vector<std::string> decks;
  for (int number = 1; number <= deckCount; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.i", number);
    if (!testing_support::exists(name)) {
      ADD_FAILURE() << "deckmaker wrote no " << name << " on case " << caseName;
      return {};
    }
    decks.push_back(testing_support::readFile(name));
  }
  return decks;
}

} // namespace golden
