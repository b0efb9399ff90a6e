// The particles of a deck against its mode card: the default deck with one
// card changed at a time, and small decks for the forms the deck writer
// never uses (no mode card, imp data cards, a cell without importance).

#include "geometry/particle_check.h"

#include "geometry/deck_reader.h"
#include "small_decks.h"
#include "work_dir.h"

#include <gtest/gtest.h>

using namespace geometry;
using geometry_testing::deckText;

namespace {

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // matched again; restarting at the same place would never end. The pattern must not be empty,
  // since an empty one is found at every position and the loop would not stop.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The default deck with every `from` replaced by `to`.
std::string changedDefault(const std::string& from, const std::string& to) {
  const std::string text = testing_support::readFile(DEFAULT_DECK);
  const std::string changed = replaced(text, from, to);
  // A pattern absent from the default deck would leave the text as it was, and a case expecting no
  // findings could then pass without testing its change. Only this first replacement is checked,
  // not a second one wrapped around the result.
  EXPECT_NE(changed, text) << from;
  return changed;
}

// Findings as "LINE: severity: message".
std::vector<std::string> findingLines(const std::string& text) {
  std::vector<std::string> lines;
  // The order of the findings is kept, so the expected lists must follow it. The file name given
  // to the parser does not appear in these lines.
  for (const Finding& f : checkParticles(parseDeck(text, "d.i"))) {
    EXPECT_EQ(f.kind, "particle");
    lines.push_back(std::to_string(f.line) +
                    (f.severity == Severity::error ? ": error: " : ": warning: ") + f.message);
  }
  return lines;
}

struct ParticleCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string deck;
  std::vector<std::string> findings;
};

// GoogleTest finds this overload by argument type and prints the short name instead of the raw
// bytes of the struct.
void PrintTo(const ParticleCase& c, std::ostream* out) {
  *out << c.name;
}

class Particles : public testing::TestWithParam<ParticleCase> {};

TEST_P(Particles, AgainstTheMode) {
  // Compares whole lists, so a missing, extra or reordered finding fails, and an empty list
  // demands that nothing is reported.
  EXPECT_EQ(findingLines(GetParam().deck), GetParam().findings);
}

const std::string kTwoCells = "1 0 -1 imp:n=1\n2 0 1 imp:n=0\n";
const std::string kSphere = "1 so 5\n";

INSTANTIATE_TEST_SUITE_P(
    Decks, Particles,
    testing::Values(
        ParticleCase{"default_deck", testing_support::readFile(DEFAULT_DECK), {}},
        ParticleCase{"neutron_source_in_mode_p",
                     changedDefault("par 2", "par 1"),
                     {"282: error: the source particle (sdef par) is n (neutron), but the mode "
                      "card lists p"}},
        ParticleCase{"neutron_tally_in_mode_p",
                     replaced(changedDefault("\nf4:p ", "\nf4:n "), "\nf6:p ", "\nf6:n "),
                     {"285: error: tallies f4, f6 count n (neutron), but the mode card lists p"}},
        ParticleCase{"mode_n_p_with_imp_p",
                     changedDefault("\nmode p   ", "\nmode n p "),
                     {"280: error: mode particle n (neutron) has no importance (imp:n) on no "
                      "cell"}},
        ParticleCase{"imp_n_p_in_mode_p",
                     changedDefault("imp:p=", "imp:n,p="),
                     {"3: warning: importances for n (neutron), which MCNP does not transport: "
                      "the mode card lists p"}},
        ParticleCase{"source_letter_and_tally_list",
                     replaced(changedDefault("par 2", "par=E"), "f4:p 8", "f4:p,e 8"),
                     {"282: error: the source particle (sdef par) is e (electron), but the mode "
                      "card lists p",
                      "285: error: tally f4 counts e (electron), but the mode card lists p"}},
        ParticleCase{"no_mode_card_is_mode_n", deckText(kTwoCells, kSphere, "f4:n 1\n"), {}},
        ParticleCase{"no_mode_card_with_photons",
                     deckText("1 0 -1 imp:p=1\n2 0 1 imp:p=0\n", kSphere, "sdef par 2\n"),
                     {"7: error: the source particle (sdef par) is p (photon), but there is no "
                      "mode card (MCNP's default mode is n)",
                      "0: error: mode particle n (neutron) has no importance (imp:n) on no cell",
                      "2: warning: importances for p (photon), which MCNP does not transport: "
                      "there is no mode card (MCNP's default mode is n)"}},
        ParticleCase{
            "imp_data_card", deckText("1 0 -1\n2 0 1\n", kSphere, "mode p\nimp:p 1 0\n"), {}},
        ParticleCase{"one_cell_without_importance",
                     deckText("1 0 -1 imp:p=1\n2 0 1 -2\n3 0 2 imp:p=0\n", "1 so 5\n2 so 6\n",
                              "MODE P E\nimp:e 1 1 0\n"),
                     {"9: error: mode particle p (photon) has no importance (imp:p) on cell 2"}}),
    [](const testing::TestParamInfo<ParticleCase>& info) { return std::string(info.param.name); });

// Blanks and commas both separate, letters come out in lower case, and repeats are dropped in
// order of first appearance: " n,P , n " reads as n, p, n and gives "np".
TEST(ParticleDesignators, ListsAsTheCardsWriteThem) {
  EXPECT_EQ(particleDesignators("n p"), "np");
  EXPECT_EQ(particleDesignators(" n,P , n "), "np");
  EXPECT_EQ(particleDesignators("p       "), "p");
  EXPECT_EQ(particleDesignators(""), "");
}

} // namespace
