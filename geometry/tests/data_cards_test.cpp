// The data-block reader: MCNP's number grammar, every card form the programs
// read, and every refusal at its line. Expected values are worked by hand
// from the card forms.

#include "geometry/data_cards.h"

#include "workdir/file_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace geometry {
namespace {

// Two cells and one surface; the data block's first line is line 7.
std::string deckWith(const std::string& data) {
  // Six lines come before the data: the title, two cells, a blank line, the surface and another
  // blank line. The line numbers expected below and the entry counts of the vol and imp cards rest
  // on this text, so a line or cell added here shifts them.
  return "data cards\n1 1 -1.0 -1\n2 0 1\n\n1 so 5\n\n" + data;
}

// The refusal tests expect the name given here back from FileError and at the head of its message.
DataCards read(const std::string& data) {
  return readDataCards(splitDeck(deckWith(data), "d.i"), "d.i");
}

// The value is compared only where valid is true; the 0 beside a refused text is a filler.
struct NumberCase {
  const char* text;
  bool valid;
  double value;
};

TEST(DataCardNumbers, MCNPGrammarAndRefusals) {
  // A sign after the digits starts an exponent without an "e": "2.5-3" is 0.0025, not a
  // difference. The two ends of the range differ: "1e-400" is accepted as 0 while "1e400" is
  // refused. "nan", "inf" and "0x10" are here because strtod alone would take them.
  const NumberCase cases[] = {
      {"2", true, 2},          {"-1.5", true, -1.5}, {".5", true, 0.5},   {"5.", true, 5},
      {"+3", true, 3},         {"1e5", true, 1e5},   {"1E5", true, 1e5},  {"1.5e-3", true, 1.5e-3},
      {"-1.5E+2", true, -150}, {"1+5", true, 1e5},   {"1-5", true, 1e-5}, {"2.5-3", true, 2.5e-3},
      {"1e-400", true, 0},     {"1e400", false, 0},  {"1+400", false, 0}, {"nan", false, 0},
      {"inf", false, 0},       {"-inf", false, 0},   {"1e", false, 0},    {"e5", false, 0},
      {"1.2.3", false, 0},     {"--1", false, 0},    {"1-", false, 0},    {"0x10", false, 0},
      {"", false, 0},          {".", false, 0},      {"1 2", false, 0},   {"********", false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = parseNumber(c.text);
    // An ASSERT, since the value is dereferenced below; a mismatch ends the test with the
    // remaining cases not run.
    ASSERT_EQ(value.has_value(), c.valid);
    if (c.valid) {
      EXPECT_DOUBLE_EQ(*value, c.value);
    }
  }
}

std::vector<Word> wordsOf(const std::string& text) {
  std::vector<Word> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    // No blank follows the last word, so find returns npos and min cuts it to the text's size; the
    // next search from there finds nothing and ends the loop.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back({text.substr(at, end - at), 3});
    at = end;
  }
  return words;
}

// Each shorthand builds on the entry before it. "1 2i 4" puts two values between, in steps of (4 -
// 1) / 3 = 1, and "1 2ilog 1000" does so by the ratio 1000^(1/3) = 10. Multipliers chain: "2 2m
// 3m" gives 2 * 2 = 4, then 4 * 3 = 12. Without a count, r and ilog stand for one.
TEST(DataCardNumbers, RepeatInterpolateMultiplyJump) {
  struct Case {
    const char* text;
    std::vector<double> expected; // -99: a jump (no value)
  } cases[] = {
      {"1 3r", {1, 1, 1, 1}},       {"1 r 2", {1, 1, 2}},
      {"1 2i 4", {1, 2, 3, 4}},     {"0 4I 1", {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {"1 ilog 100", {1, 10, 100}}, {"1 2ilog 1000", {1, 10, 100, 1000}},
      {"2 j 3", {2, -99, 3}},       {"3j 1", {-99, -99, -99, 1}},
      {"2 2m 3m", {2, 4, 12}},      {"1+1 0.5m", {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Word> words = wordsOf(c.text);
    const auto entries = readEntries(words, 0, words.size(), "d.i", "entry");
    // The loop indexes both lists together, so their sizes must agree first.
    ASSERT_EQ(entries.size(), c.expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (c.expected[i] == -99) {
        EXPECT_FALSE(entries[i]);
      } else {
        ASSERT_TRUE(entries[i]);
        // The tolerance is relative, so an expected 0, as at the start of "0 4I 1", must come out
        // exactly.
        EXPECT_NEAR(*entries[i], c.expected[i], 1e-12 * std::abs(c.expected[i]));
      }
    }
  }
  // Shorthand with nothing to work on: no number before it or only a jump, no number after an
  // interpolation, or a logarithmic one starting at 0. The others are an unknown word, a count of
  // 0, a multiplier that overflows and a count of two million, which would otherwise fill memory
  // from a few characters.
  for (const char* bad : {"r", "j 2r", "1 2i", "1 2i j", "1 2i 3r", "0 ilog 10", "1 x", "1 0r",
                          "1 1e400m", "1 2000000r"}) {
    SCOPED_TRACE(bad);
    const std::vector<Word> words = wordsOf(bad);
    try {
      readEntries(words, 0, words.size(), "d.i", "entry");
      // Reached only if nothing was thrown. It records the failure without leaving the test, so
      // the other texts are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const workdir::FileError& error) {
      EXPECT_EQ(error.line(), 3);
      EXPECT_EQ(error.file(), "d.i");
    }
  }
}

TEST(DataCardParticles, OneTableOfDesignatorsNumbersAndNames) {
  // Letter, number, singular and plural lead to the same entry, and case does not matter.
  for (const char* word : {"p", "P", "2", "photon", "photons"}) {
    const Particle* p = findParticle(word);
    ASSERT_NE(p, nullptr) << word;
    EXPECT_EQ(p->designator, 'p');
    EXPECT_STREQ(p->plural, "photons");
  }
  EXPECT_STREQ(findParticle("1")->plural, "neutrons");
  EXPECT_STREQ(findParticle("e")->name, "electron");
  EXPECT_EQ(findParticle("3")->designator, 'e');
  EXPECT_EQ(findParticle("h")->number, 9);
  EXPECT_EQ(findParticle("N")->designator, 'n');
  // The whole word has to match: neither a known first letter, as in "pp", nor the empty word
  // finds a particle.
  EXPECT_EQ(findParticle("d1"), nullptr); // a distribution, no particle
  EXPECT_EQ(findParticle("pp"), nullptr);
  EXPECT_EQ(findParticle("0"), nullptr);
  EXPECT_EQ(findParticle(""), nullptr);
}

TEST(DataCards, RunControls) {
  const DataCards cards = read("MODE p e\n"
                               "nps 1+5 $ histories\n"
                               "prdmp 2j 1\n"
                               "rand gen=1 seed = 12345 hist=1001 stride=152917\n"
                               "print 110 -128\n");
  ASSERT_TRUE(cards.mode);
  // The designators are joined into one string in the card's order, without the blanks.
  EXPECT_EQ(cards.mode->particles, "pe");
  EXPECT_EQ(cards.mode->line, 7);
  ASSERT_TRUE(cards.nps);
  // "1+5" is the exponent form, 1e5, and has to come out as a whole number; the text after "$" is
  // dropped.
  EXPECT_EQ(cards.nps->histories, 100000);
  EXPECT_EQ(cards.nps->line, 8);
  ASSERT_TRUE(cards.prdmp);
  // "2j 1" expands to two empty entries and a 1, which puts the 1 in the third place, the one
  // mctal() looks at.
  ASSERT_EQ(cards.prdmp->entries.size(), 3u);
  EXPECT_FALSE(cards.prdmp->entries[0]);
  EXPECT_TRUE(cards.prdmp->mctal());
  ASSERT_TRUE(cards.rand);
  EXPECT_EQ(cards.rand->generator, 1);
  EXPECT_EQ(cards.rand->seed, 12345);
  EXPECT_EQ(cards.rand->history, 1001);
  EXPECT_EQ(cards.rand->stride, 152917);
  EXPECT_EQ(cards.rand->line, 10);
  ASSERT_TRUE(cards.print);
  EXPECT_EQ(cards.print->tables, (std::vector<long long>{110, -128}));

  // No third prdmp entry, or a 0, asks for no MCTAL file.
  EXPECT_FALSE(read("prdmp 1 1\n").prdmp->mctal());
  EXPECT_FALSE(read("prdmp j j 0\n").prdmp->mctal());
  // A card the deck lacks leaves its member empty rather than holding defaults.
  EXPECT_FALSE(read("nps 5\n").prdmp);
}

TEST(DataCards, SourceAndDistributions) {
  const DataCards cards = read("sdef cel=1 par=2 erg=d1 pos=-100 0 -80 rad d2 wgt 2\n"
                               "si1 l 0.661\n"
                               "          1.173\n"
                               "sp1 d 0.851\n"
                               "       1.000\n"
                               "si2 0 1\n"
                               "sp2 -21 2\n"
                               "si3 a 0 1 2\n"
                               "sp3 0 1 0\n"
                               "ds4 s 1 2\n"
                               "si5 h 0 2i 3\n"
                               "sp5 0 1 1 1\n");
  ASSERT_TRUE(cards.source);
  const SourceCard& s = *cards.source;
  EXPECT_EQ(s.line, 7);
  EXPECT_EQ(s.cell, 1);
  EXPECT_EQ(s.particle, 'p');
  // With erg=d1 there is no single energy to give: the member stays empty and the distribution's
  // number is found through entry("erg").
  EXPECT_FALSE(s.energy);
  ASSERT_TRUE(s.position);
  EXPECT_EQ(s.position->x, -100);
  EXPECT_EQ(s.position->y, 0);
  EXPECT_EQ(s.position->z, -80);
  EXPECT_EQ(s.weight, 2);
  ASSERT_NE(s.entry("erg"), nullptr);
  EXPECT_EQ(s.entry("erg")->distribution, 1);
  EXPECT_EQ(s.entry("rad")->distribution, 2);
  EXPECT_EQ(s.entry("tme"), nullptr);

  const Distribution* d1 = cards.distribution(1);
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(d1->siOption, 'l');
  EXPECT_EQ(d1->values, (std::vector<double>{0.661, 1.173}));
  EXPECT_EQ(d1->spOption, 'd');
  EXPECT_EQ(d1->probabilities, (std::vector<double>{0.851, 1}));
  // A card's line is its first one, continuation lines not counted; 0 stands for a card that was
  // not given.
  EXPECT_EQ(d1->siLine, 8);
  EXPECT_EQ(d1->spLine, 10);
  EXPECT_EQ(d1->dsLine, 0);

  const Distribution* d2 = cards.distribution(2);
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(d2->siOption, 'h'); // the default
  EXPECT_EQ(d2->values, (std::vector<double>{0, 1}));
  // A negative first entry on sp names a built-in function, so "-21 2" is function -21 with the
  // parameter 2, and no probabilities are stored.
  EXPECT_EQ(d2->function, -21);
  EXPECT_EQ(d2->parameters, (std::vector<double>{2}));
  EXPECT_TRUE(d2->probabilities.empty());

  EXPECT_EQ(cards.distribution(3)->siOption, 'a');
  EXPECT_EQ(cards.distribution(3)->probabilities, (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(cards.distribution(4)->dsOption, 's');
  EXPECT_EQ(cards.distribution(4)->dependent, (std::vector<double>{1, 2}));
  // The ds card alone is enough to create distribution 4.
  EXPECT_EQ(cards.distribution(4)->siLine, 0);
  // Shorthand is expanded on si cards too: "0 2i 3" becomes 0 1 2 3.
  EXPECT_EQ(cards.distribution(5)->values, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(cards.distribution(6), nullptr);

  // A plain energy, par by designator and by name, pos given without "=".
  const DataCards plain = read("sdef erg 0.661 par p pos 1 2 3\n");
  EXPECT_EQ(plain.source->energy, 0.661);
  EXPECT_EQ(plain.source->particle, 'p');
  EXPECT_EQ(plain.source->position->z, 3);
  EXPECT_EQ(read("sdef par photon\n").source->particle, 'p');
  EXPECT_EQ(read("sdef par 1\n").source->particle, 'n');
  EXPECT_EQ(read("sdef par=e\n").source->particle, 'e');

  // Sampled values: a distribution, and one depending on the cell.
  const DataCards sampled = read("sdef cel=d1 erg=fcel d2 par=d3\n");
  // As with the energy, a sampled cell or particle leaves the plain member empty, so a reader of
  // the source must look at the entry before taking an empty member as not given.
  EXPECT_FALSE(sampled.source->cell);
  EXPECT_FALSE(sampled.source->particle);
  EXPECT_EQ(sampled.source->entry("cel")->distribution, 1);
  EXPECT_EQ(sampled.source->entry("erg")->distribution, 2);
  // The entry keeps both parts of "fcel d2": the word that names what it depends on, and the
  // distribution's number.
  EXPECT_EQ(sampled.source->entry("erg")->word, "fcel");
  EXPECT_EQ(sampled.source->entry("par")->distribution, 3);
}

TEST(DataCards, TalliesWithBinsAndTheirCards) {
  // The cards of a tally are tied to it by number, not by place: e4, t4, fm4 and sd4 come after
  // other tallies and still belong to f4. The "&" after "e4 0.5 1" is what joins the next line,
  // whose three blanks are too few to continue a card.
  const DataCards cards = read("F4:P 1 (1 2) t\n"
                               "fc4 dose in thyroid $ and $ more & text\n"
                               "*f8:p,e ((1 2) 1) 2\n"
                               "+f6 2\n"
                               "f5:p 0 0 0 0.5 10 0 0 -1 nd\n"
                               "f1:p 1\n"
                               "e0 0.01 0.1 1 nt\n"
                               "e4 0.5 1 &\n"
                               "   2\n"
                               "t4 10 20 c\n"
                               "*c1 30 60 90\n"
                               "fm4 1 1 -5 -6\n"
                               "fs1 -1\n"
                               "sd4 1 1 1\n");
  ASSERT_EQ(cards.tallies.size(), 5u);
  const TallyCard* f4 = cards.tally(4);
  ASSERT_NE(f4, nullptr);
  EXPECT_EQ(f4->type, 4);
  EXPECT_EQ(f4->prefix, 0);
  EXPECT_EQ(f4->particles, "p");
  EXPECT_EQ(f4->line, 7);
  ASSERT_EQ(f4->bins.size(), 3u);
  EXPECT_EQ(f4->bins[0].kind, TallyBin::Kind::single);
  EXPECT_EQ(f4->bins[0].numbers, (std::vector<int>{1}));
  EXPECT_EQ(f4->bins[0].key, "1");
  EXPECT_EQ(f4->bins[1].kind, TallyBin::Kind::union_);
  EXPECT_EQ(f4->bins[1].numbers, (std::vector<int>{1, 2}));
  // The key has no parentheses, so that it can be compared with binKey of an output's label, while
  // the label keeps them for display.
  EXPECT_EQ(f4->bins[1].key, "1 2");
  EXPECT_EQ(f4->bins[1].label, "(1 2)");
  EXPECT_EQ(f4->bins[2].kind, TallyBin::Kind::total);
  EXPECT_EQ(f4->bins[2].key, "total");
  // Comment text is taken as it stands: here "$" starts no comment and "&" continues nothing.
  EXPECT_EQ(f4->comment, "dose in thyroid $ and $ more & text");
  EXPECT_EQ(f4->commentLine, 8);
  ASSERT_TRUE(f4->energies);
  EXPECT_EQ(f4->energies->bounds, (std::vector<double>{0.5, 1, 2}));
  // The number tells which card the bins came from: 4 is the tally's own e4, and 0, as for f8
  // below, the default e0.
  EXPECT_EQ(f4->energies->number, 4);
  EXPECT_FALSE(f4->energies->noTotal);
  ASSERT_TRUE(f4->times);
  EXPECT_EQ(f4->times->bounds, (std::vector<double>{10, 20}));
  EXPECT_TRUE(f4->times->cumulative);
  EXPECT_FALSE(f4->cosines);
  ASSERT_TRUE(f4->multipliers);
  EXPECT_EQ(f4->multipliers->words.size(), 4u);
  // The words of the fm card are kept as text, sign included, and not turned into numbers.
  EXPECT_EQ(f4->multipliers->words[2].text, "-5");
  ASSERT_TRUE(f4->divisors);
  // The only fs card is fs1, which belongs to tally 1.
  EXPECT_FALSE(f4->segments);

  // Nested parentheses join one union.
  const TallyCard* f8 = cards.tally(8);
  ASSERT_NE(f8, nullptr);
  EXPECT_EQ(f8->prefix, '*');
  EXPECT_EQ(f8->particles, "pe");
  ASSERT_EQ(f8->bins.size(), 2u);
  // Flattening "((1 2) 1)" keeps the order and the repeated 1.
  EXPECT_EQ(f8->bins[0].numbers, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(f8->bins[0].label, "(1 2 1)");
  EXPECT_EQ(f8->bins[1].key, "2");
  // The default energy bins apply to every tally without its own.
  ASSERT_TRUE(f8->energies);
  EXPECT_EQ(f8->energies->number, 0);
  EXPECT_EQ(f8->energies->bounds, (std::vector<double>{0.01, 0.1, 1}));
  EXPECT_TRUE(f8->energies->noTotal);

  const TallyCard* f6 = cards.tally(6);
  EXPECT_EQ(f6->prefix, '+');
  // "+f6" has no colon and no particle, which is accepted; a colon with nothing after it is
  // refused below.
  EXPECT_EQ(f6->particles, "");

  const TallyCard* f5 = cards.tally(5);
  // Each detector takes four numbers, x y z and the radius, so the eight on the card give two;
  // "nd" sets a flag and is no ninth entry. A negative radius is kept with its sign.
  ASSERT_EQ(f5->detectors.size(), 2u);
  EXPECT_EQ(f5->detectors[0].exclusionRadius, 0.5);
  EXPECT_EQ(f5->detectors[1].position.x, 10);
  EXPECT_EQ(f5->detectors[1].exclusionRadius, -1);
  EXPECT_TRUE(f5->noDirect);
  EXPECT_TRUE(f5->bins.empty());

  const TallyCard* f1 = cards.tally(1);
  EXPECT_EQ(f1->type, 1);
  ASSERT_TRUE(f1->cosines);
  // The star on "*c1" marks the bounds as angles in degrees instead of cosines.
  EXPECT_TRUE(f1->cosines->degrees);
  ASSERT_TRUE(f1->segments);
  EXPECT_EQ(f1->segments->words[0].text, "-1");
}

TEST(DataCards, MaterialsCellsTransformationsAndPlainCards) {
  const DataCards cards = read("m1 1001.70c 2 8016 1 nlib=70c\n"
                               "M2 6000. -0.5 7014 -5-1\n"
                               "vol 1.5 j\n"
                               "imp:e,p 1 0\n"
                               "tr1 1 2 3\n"
                               "*tr2 0 0 0 0 90 90 90 0 90 90 90 0\n"
                               "nonu\n"
                               "phys:p 100 0 0\n"
                               "cut:p j 0.001\n");
  ASSERT_EQ(cards.materials.size(), 2u);
  const MaterialCard* m1 = cards.material(1);
  ASSERT_NE(m1, nullptr);
  ASSERT_EQ(m1->components.size(), 2u);
  EXPECT_EQ(m1->components[0].zaid, "1001.70c");
  // A ZAID is 1000 * Z + A: 8016 gives 8 and 16, and "6000." gives 6 and 0, its closing point
  // leaving no library. The suffix after the point is the library, "70c" in 1001.70c.
  EXPECT_EQ(m1->components[0].z, 1);
  EXPECT_EQ(m1->components[0].a, 1);
  EXPECT_EQ(m1->components[0].library, "70c");
  EXPECT_EQ(m1->components[0].fraction, 2);
  EXPECT_EQ(m1->components[1].z, 8);
  EXPECT_EQ(m1->components[1].a, 16);
  EXPECT_EQ(m1->components[1].library, "");
  // "nlib=70c" is stored as a keyword of the material and adds no component; it is not copied into
  // a component without a suffix, as 8016 shows.
  ASSERT_EQ(m1->keywords.size(), 1u);
  EXPECT_EQ(m1->keywords[0].keyword, "nlib");
  EXPECT_EQ(m1->keywords[0].value, "70c");
  const MaterialCard* m2 = cards.material(2);
  EXPECT_EQ(m2->components[0].z, 6);
  EXPECT_EQ(m2->components[0].a, 0);
  EXPECT_EQ(m2->components[0].fraction, -0.5);
  // "-5-1" is -5e-1, so both fractions of m2 have the same sign, as a material must.
  EXPECT_EQ(m2->components[1].fraction, -0.5);
  EXPECT_EQ(m2->line, 8);

  ASSERT_TRUE(cards.volumes);
  ASSERT_EQ(cards.volumes->volumes.size(), 2u);
  EXPECT_EQ(cards.volumes->volumes[0], 1.5);
  // A jump on vol leaves that cell without a given volume, which is not the same as a volume of 0.
  EXPECT_FALSE(cards.volumes->volumes[1]);

  ASSERT_EQ(cards.importances.size(), 1u);
  EXPECT_EQ(cards.importances[0].particles, "ep");
  EXPECT_EQ(cards.importances[0].values[1], 0);

  ASSERT_EQ(cards.transformations.size(), 2u);
  EXPECT_EQ(cards.transformations[0].entries, (std::vector<double>{1, 2, 3}));
  EXPECT_FALSE(cards.transformations[0].degrees);
  // Only the starred card is in degrees. Its twelve entries are three of displacement and nine
  // angles, kept as they were written.
  EXPECT_TRUE(cards.transformations[1].degrees);
  EXPECT_EQ(cards.transformations[1].entries.size(), 12u);

  // Cards with no structure of their own here are kept by name and words, the particle being part
  // of the name; "nonu" shows that a card without words is kept as well.
  ASSERT_EQ(cards.plain.size(), 3u);
  EXPECT_EQ(cards.plain[0].name, "nonu");
  EXPECT_EQ(cards.plain[1].name, "phys:p");
  EXPECT_EQ(cards.plain[1].words.size(), 3u);
  EXPECT_EQ(cards.plain[2].name, "cut:p");
  EXPECT_EQ(cards.plain[2].line, 15);
}

TEST(DataCards, BinKeysCompareDeckAndOutput) {
  // Deck and output may space and write a bin differently; both must reduce to one key, with inner
  // blanks cut to one and "t" in either case spelled out as "total".
  EXPECT_EQ(binKey("(42 43)"), "42 43");
  EXPECT_EQ(binKey("( 42  43 )"), "42 43");
  EXPECT_EQ(binKey("t"), "total");
  EXPECT_EQ(binKey("Total"), "total");
  EXPECT_EQ(binKey("T"), "total");
  EXPECT_EQ(binKey(" 8 "), "8");
}

struct Refusal {
  const char* data;
  // The line of the word at fault, which can be a continuation line and not the card's first.
  int line;
  const char* problem; // a part of the message
};

TEST(DataCards, RefusedAtTheirLine) {
  // The first case has four blanks before "1.000", one too few to continue sp1, so the number is
  // read as a card's name. Where a card is given twice, the error is at the second, and some
  // messages also name the first one's line. The vol and imp counts are measured against the two
  // cells of deckWith.
  const Refusal cases[] = {
      {"sp1 d 1\n    1.000\n", 8, "'1.000' is no card name"},
      {"nps 1e400\n", 7, "'1e400' is not a whole number"},
      {"nps 1.5\n", 7, "not a whole number"},
      {"nps 0\n", 7, "must be positive"},
      {"nps 5\nnps 6\n", 8, "a second nps card (the first on line 7)"},
      {"mode p\nmode n\n", 8, "a second mode card"},
      {"mode x7\n", 7, "designator 'x7' unknown"},
      {"mode\n", 7, "names no particle"},
      {"prdmp 2i\n", 7, "has no number before it"},
      {"rand seed\n", 7, "has no value"},
      {"rand foo=1\n", 7, "'foo' unknown"},
      {"rand seed=-3\n", 7, "must be positive"},
      {"sdef pos 0 0 nan\n", 7, "'nan' is not a number"},
      {"sdef pos 0 0\n", 7, "pos takes 3 values, not 2"},
      {"sdef par x7\n", 7, "names no particle"},
      {"sdef foo 1\n", 7, "'foo' unknown"},
      {"sdef erg 0\n", 7, "must be positive"},
      {"sdef erg 1 erg 2\n", 7, "erg given twice"},
      {"sdef erg fcel 5\n", 7, "followed by '5', not a distribution dN"},
      {"sdef erg d1 2\n", 7, "takes nothing after it"},
      {"sdef\n     cel 1.5\n", 8, "not a whole number"},
      {"sdef pos 0 0 0\nsdef pos 0 0 0\n", 8, "a second sdef card"},
      {"si1 l 1\nsi1 l 2\n", 8, "a second si1 card (the first on line 7)"},
      {"si1 x 1\n", 7, "option 'x' unknown"},
      {"si1 h 2 1\n", 7, "must not decrease"},
      {"si1 l\n", 7, "gives no values"},
      {"si1000 1 2\n", 7, "out of range"},
      {"sp1 d 0.5 -0.5\n", 7, "negative"},
      {"sp1 1 inf\n", 7, "'inf' is not a number"},
      {"f4:p 1 (2 1\n", 7, "never closed"},
      {"f4:p 1 2)\n", 7, "')' with no '('"},
      {"f4:p ()\n", 7, "an empty union"},
      {"f4:p (1 t)\n", 7, "total bin 'T' inside a union"},
      {"f4:p\n", 7, "names no cell"},
      {"f2:p\n", 7, "names no surface"},
      {"f4:p 1 x\n", 7, "'x' is not a whole number"},
      {"f4:p 1\n     0\n", 8, "out of range"},
      {"f4:p 1 < 2\n", 7, "'<' not supported"},
      {"f3:p 1\n", 7, "must end in 1, 2, 4, 5, 6, 7 or 8"},
      {"f4:x7 1\n", 7, "designator 'x7' unknown"},
      {"f4: 1\n", 7, "no particle after the colon"},
      {"f5:p 0 0 0\n", 7, "x y z and an exclusion radius"},
      {"f5:p 0 0 0 1e999\n", 7, "not a number"},
      {"f4:p 1\nf4:p 2\n", 8, "tally 4 defined twice (first on line 7)"},
      {"f4:p 1\n*f4:p 2\n", 8, "tally 4 defined twice"},
      {"fc6 text\n", 7, "fc6 card for tally 6, which the deck does not have"},
      {"f4:p 1\nfc4 a\nfc4 b\n", 9, "a second fc4 card"},
      {"e4 1 2\n", 7, "e4 card for tally 4, which the deck does not have"},
      {"f4:p 1\ne4 1 1\n", 8, "must increase"},
      {"f4:p 1\nt4 nt\n", 8, "gives no bounds"},
      {"f4:p 1\nfm14 1\n", 8, "fm14 card for tally 14"},
      {"f4:p 1\ne4 1\n     2 1e999\n", 9, "'1e999' is not a number"},
      {"m1 1001.70c\n", 7, "has no fraction"},
      {"m1 1001 0.5 8016 -0.5\n", 7, "mixes fractions"},
      {"m1 h1 1\n", 7, "'h1' is not a ZAID"},
      {"m1 0001 1\n", 7, "no element"},
      {"m1 nlib=70c\n", 7, "has no nuclides"},
      {"m1 1001 1\nm1 1001 1\n", 8, "material 1 defined twice"},
      {"vol 1\n", 7, "vol card has 1 entries for 2 cells"},
      {"vol 1 -1\n", 7, "negative"},
      {"imp:p 1 1 1\n", 7, "imp card has 3 entries for 2 cells"},
      {"imp:p 1 1\nimp:n,p 1 1\n", 8, "a second imp card for p"},
      {"tr1 1 2 1e999\n", 7, "not a number"},
      {"tr1 1 2 3\ntr1 1 2 3\n", 8, "transformation 1 defined twice"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.data);
    try {
      read(c.data);
      // Not fatal, so one accepted deck does not hide the cases after it; an exception of another
      // type is not caught here and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const workdir::FileError& error) {
      EXPECT_EQ(error.file(), "d.i");
      EXPECT_EQ(error.line(), c.line);
      EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("d.i:" + std::to_string(c.line) + ": ", 0), 0u)
          << error.what();
    }
  }
}

} // namespace
} // namespace geometry
