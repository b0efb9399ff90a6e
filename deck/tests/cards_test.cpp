// Blocks of the deck whose text depends on the parameters. The fixed cards
// are checked whole against transcribed decks by the end-to-end tests.

#include "deck/cards.h"
#include "deck/input_error.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using testing_support::linesOf;
using testing_support::WorkDir;
using testing_support::writeFile;

namespace {

// Moves on one character after each hit, so overlapping matches would count too. The tests search
// for whole importance items, which cannot overlap themselves; an item split across two lines is
// not found, and the count falls short.
std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// With the one-letter designator no card passes column 80, so each entry of the cell table stays
// one line and the indices below match positions in that table. Longer designators can add lines
// and shift every index after them.
TEST(CellCards, ShortDesignatorsKeepTheLayout) {
  const std::string cells = deck::cellCards("p", -1.87f);
  const std::vector<std::string> lines = linesOf(cells);
  ASSERT_EQ(lines.size(), 63u); // 61 card lines, the end comment, the empty line
  EXPECT_EQ(lines[0], "1 1  -1.87000 -1  imp:p=1 $source");
  EXPECT_EQ(lines[60], "65 0         -2:-7:8:-9:10:15 imp:p=0");
  EXPECT_EQ(lines[61], "c end of cell Cards");
  EXPECT_EQ(lines[62], "");
  // 47 items on 61 lines: a cell continued with "&" carries its item once, on its last line, and
  // 14 entries are such unfinished lines. The zero item belongs to cell 65 alone.
  EXPECT_EQ(count(cells, "imp:p=1"), 46u);
  EXPECT_EQ(count(cells, "imp:p=0"), 1u);
}

TEST(CellCards, SourceDensityField) {
  // The field is nine wide with five decimals. -0.50000 takes eight characters and gets one blank,
  // 2.00000 takes seven and gets two, while -100.00000 needs ten and so turns into nine asterisks.
  const std::pair<float, const char*> cases[] = {
      {-0.5f, "1 1  -0.50000 -1  imp:p=1 $source"},
      {2.0f, "1 1   2.00000 -1  imp:p=1 $source"},
      {-100.0f, "1 1 ********* -1  imp:p=1 $source"},
  };
  for (const auto& [density, line] : cases) {
    EXPECT_EQ(linesOf(deck::cellCards("p", density))[0], line);
  }
}

TEST(CellCards, LongDesignatorsAreNeverCutAndStayWithin80Columns) {
  for (const std::string designators : {"n,p", "n,p,e", "n,p,e,h,/,"}) {
    // The counts must equal those for "p": a longer designator text may move an item to another
    // line but must not drop, double or break it.
    const std::string cells = deck::cellCards(designators, -1.87f);
    EXPECT_EQ(count(cells, "imp:" + designators + "=1"), 46u) << designators;
    EXPECT_EQ(count(cells, "imp:" + designators + "=0"), 1u) << designators;
    for (const std::string& line : linesOf(cells)) {
      // Only the text before "$" is measured, since comments may run past column 80. Without a
      // "$", find gives npos and substr takes the whole line, so lines ending in "&" are measured
      // in full.
      EXPECT_LE(line.substr(0, line.find('$')).size(), 80u) << line;
    }
  }
}

TEST(CellCards, ItemThatWouldPassColumn80MovesToAContinuationLine) {
  const std::vector<std::string> lines = linesOf(deck::cellCards("n,p,e", -1.87f));
  // This text is 70 characters long. The item "imp:n,p,e=1" adds 11 and the blank before "$" one
  // more, 82 in all, so the item has to move.
  const std::string head = "62 3 -1.04 ((-82 164 -165 52 -36):(-82 49 164 -165 166 -52)) #19 #20  ";
  auto at = std::find(lines.begin(), lines.end(), head + "&");
  ASSERT_NE(at, lines.end());
  // Reading the next line needs no bounds check, because the end comment follows the last cell
  // card. The five leading blanks are what marks a continuation line to MCNP.
  EXPECT_EQ(*(at + 1), "     imp:n,p,e=1 $small intestine");
  // A line that still fits keeps its item.
  EXPECT_EQ(lines[0], "1 1  -1.87000 -1  imp:n,p,e=1 $source");
}

// "n,p" is the tight case: cell 62 reaches 70 + 9 + 1 = 80 columns, and only a card beyond 80 is
// broken. A stricter comparison in appendCellLine would add a line here.
TEST(CellCards, ThreeDesignatorsFitWithoutContinuation) {
  EXPECT_EQ(linesOf(deck::cellCards("n,p", -1.87f)).size(), 63u);
}

TEST(SourceCards, DiscreteAndSpectrumDefinitions) {
  const deck::SourcePoint point{-100, 0, -80};
  EXPECT_EQ(
      deck::sourceDefinition(deck::SourceType::discrete, deck::Particle::photon, 0.661f, point),
      "c Source Cards\nsdef cel 1 par 2 erg    0.661 pos  -100.000     0.000   -80.000\n");
  // A spectrum source ignores the energy argument and refers to distributions instead: d1 for the
  // energy and d2 for the radius, which spectrumCards defines as si1/sp1 and si2/sp2. The numbers
  // on both sides have to agree.
  EXPECT_EQ(deck::sourceDefinition(deck::SourceType::spectrum, deck::Particle::neutron, 0, point),
            "c Source Cards\nsdef cel 1 par 1 erg d1 pos  -100.000     0.000   -80.000 rad d2\n");
  EXPECT_EQ(
      deck::sourceDefinition(deck::SourceType::discrete, deck::Particle::electron, 1.173f, point),
      "c Source Cards\nsdef cel 1 par 3 erg    1.173 pos  -100.000     0.000   -80.000\n");
  // Values too wide for their field become asterisks rather than shifting the card. 10000.000 has
  // nine characters for an energy field of eight; 100000.000 and -10000.000 have ten for position
  // fields of nine.
  EXPECT_EQ(deck::sourceDefinition(deck::SourceType::discrete, deck::Particle::photon, 10000.0f,
                                   {100000.0f, -10000.0f, 5.0f}),
            "c Source Cards\nsdef cel 1 par 2 erg ******** pos ********* *********     5.000\n");
}

TEST(SourceCards, SpectrumLinesAndSourceRadius) {
  // Further values go on lines of their own, which MCNP joins to the card because they start with
  // at least five blanks. The radius is written in its shortest form, 1 and not 1.000.
  EXPECT_EQ(deck::spectrumCards({0.661f, 1.173f}, {0.851f, 1.0f}, 1.0f), "si1 l    0.661\n"
                                                                         "             1.173\n"
                                                                         "sp1 d    0.851\n"
                                                                         "       1.000\n"
                                                                         "si2 0 1\n"
                                                                         "sp2 -21 2\n");
  // Empty lists leave out si1 and sp1 altogether, but the radius distribution is still written.
  EXPECT_EQ(deck::spectrumCards({}, {}, 2.5f), "si2 0 2.5\nsp2 -21 2\n");
  // 1000.000 fills its eight-character field exactly, the widest value with three decimals that
  // still prints as digits.
  EXPECT_EQ(deck::spectrumCards({0.661f}, {1000.0f}, 1.0f),
            "si1 l    0.661\nsp1 d 1000.000\nsi2 0 1\nsp2 -21 2\n");
}

TEST(ModeCard, KeepsTheWholeTenCharacterField) {
  // The trailing blanks are part of the expected card. readTransportOptions delivers the mode text
  // already filled to ten characters.
  EXPECT_EQ(deck::modeCard("n p       "), "mode n p       \n");
}

TEST(TallyCards, ParticleOnEveryTally) {
  const std::vector<std::string> lines = linesOf(deck::tallyCards("n,p"));
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[0], "c Tally Cards");
  EXPECT_EQ(lines[1], "fc4 tally average flux in Rlung");
  EXPECT_EQ(lines[2], "f4:n,p 8   $Rlung");
  // Tallies name cells by the numbers of the cell cards: 11 and 12 are the stomach and its
  // contents, 54 to 61 below the parts of the heart. Renumbering a cell means changing its tallies
  // too.
  EXPECT_EQ(lines[20], "f46:n,p 11 12 t  $stomach and contens");
  EXPECT_EQ(lines[56], "f136:n,p (54 55 56 57 58 59 60 61) $heart");
  // An empty particle text leaves the colon in place and does not stop the block from being
  // written.
  EXPECT_EQ(linesOf(deck::tallyCards(""))[2], "f4: 8   $Rlung");
}

TEST(NpsCard, AtLeastNineWideAndNeverAsterisks) {
  EXPECT_EQ(deck::npsCard(1000000), "nps   1000000\n");
  EXPECT_EQ(deck::npsCard(-100), "nps      -100\n");
  EXPECT_EQ(deck::npsCard(999999999), "nps 999999999\n");
  // Ten digits widen the field instead of becoming asterisks as in the fixed fields, so a large
  // history count reaches the deck intact.
  EXPECT_EQ(deck::npsCard(1000000000), "nps 1000000000\n");
}

TEST(VolumeCard, FirstLinesAndLastLine) {
  const std::vector<std::string> lines = linesOf(deck::volumeAndTransformationCards());
  // Nine volume lines and six transformation lines, as tr5 takes two.
  ASSERT_EQ(lines.size(), 15u);
  // A "j" is written without padding, while a number fills eight columns after its blank: 16800.00
  // exactly, 2520.00 with one blank more. The entries follow the order of the cell cards, so
  // moving a cell there means moving its volume here.
  EXPECT_EQ(lines[0], "vol j 16800.00 j  2520.00  2920.00  1810.00 &");
  EXPECT_EQ(lines[1], "    1560.00  1830.00   152.00   250.00 &");
  EXPECT_EQ(lines[2], "      45.70   203.00    37.60  1370.00    44.70 j &");
  EXPECT_EQ(lines[4], "     202.00   606.00   694.00   983.00   309.00 &");
  EXPECT_EQ(lines[5], "     492.00    13.18   288.00    90.70   176.00 &");
  EXPECT_EQ(lines[8], "      27.40   111.00  1060.00 30200.00   159.00 j");
  EXPECT_EQ(lines[14], "     -0.192791 0.952789");
}

TEST(Materials, VariantFollowsFractionsAndParticle) {
  using deck::FractionKind;
  using deck::MaterialVariant;
  using deck::Particle;
  // The fraction kind selects atom or weight, and the particle selects the rest: neutrons get
  // nuclides, photons and electrons get elements.
  EXPECT_EQ(deck::materialVariantFor(FractionKind::atom, Particle::neutron),
            MaterialVariant::atomNuclides);
  EXPECT_EQ(deck::materialVariantFor(FractionKind::atom, Particle::photon),
            MaterialVariant::atomElements);
  EXPECT_EQ(deck::materialVariantFor(FractionKind::weight, Particle::neutron),
            MaterialVariant::weightNuclides);
  EXPECT_EQ(deck::materialVariantFor(FractionKind::weight, Particle::electron),
            MaterialVariant::weightElements);
}

TEST(Materials, SourceMaterialLine) {
  const std::vector<std::string> lines =
      linesOf(deck::materialCards("55137 1.0", deck::MaterialVariant::atomElements));
  ASSERT_EQ(lines.size(), 19u); // m5 takes one line more with atom fractions
  EXPECT_EQ(lines[1], "m1 55137 1.0 $source");
  EXPECT_EQ(lines[2], "m2  7000 0.8 8000 0.2 $air");
  EXPECT_EQ(linesOf(deck::materialCards("", deck::MaterialVariant::weightNuclides)).size(), 19u);
  // The source material text goes in unchanged, so an empty one leaves two blanks before the
  // comment.
  EXPECT_EQ(linesOf(deck::materialCards("", deck::MaterialVariant::weightNuclides))[1],
            "m1  $source");
}

// One parameter file to overwrite, its content, and whether the options must then be read without
// an error.
struct OptionFileCase {
  const char* file;
  const char* content;
  bool accepted;
};

// The material option and the particle name match exactly; trailing blanks
// are ignored, other spellings stop the run naming the file.
TEST(TransportOptions, MaterialOptionAndParticleNames) {
  const OptionFileCase cases[] = {
      {"matx.tmp", "at%", true},      {"matx.tmp", "wt%   \nx", true},
      {"matx.tmp", " at%", false},    {"matx.tmp", "AT%", false},
      {"matx.tmp", "   ", false},     {"part.tmp", "photon    ", true},
      {"part.tmp", "electron", true}, {"part.tmp", "Photon", false},
      {"part.tmp", " photon", false}, {"part.tmp", "gamma", false},
  };
  for (const OptionFileCase& c : cases) {
    WorkDir dir;
    // All five files start out valid and the case then overwrites one, so an error can only come
    // from that file.
    writeFile("matx.tmp", "at%");
    writeFile("mode.tmp", "p");
    writeFile("tally.tmp", "p");
    writeFile("imp.tmp", "p");
    writeFile("part.tmp", "photon");
    writeFile(c.file, c.content);
    try {
      deck::ParameterFiles files;
      // readFractionKind is evaluated first, as an argument, so a bad matx.tmp throws before the
      // other options are read.
      deck::readTransportOptions(files, deck::readFractionKind(files));
      EXPECT_TRUE(c.accepted) << c.file << " '" << c.content << "' accepted";
    } catch (const deck::InputError& error) {
      EXPECT_FALSE(c.accepted) << error.what();
      EXPECT_EQ(error.file(), c.file);
    }
  }
}

TEST(TransportOptions, ShortTextsAreLeftAdjusted) {
  WorkDir dir;
  writeFile("mode.tmp", "  n p");
  writeFile("tally.tmp", " n,p ");
  writeFile("imp.tmp", "  p");
  writeFile("part.tmp", "neutron");
  deck::ParameterFiles files;
  const deck::TransportOptions options =
      deck::readTransportOptions(files, deck::FractionKind::weight);
  // Each text has its own form: the mode is filled to ten characters, the tally particle loses its
  // blanks, and the designators keep their two leading blanks, moved behind the letter.
  EXPECT_EQ(options.modeText, "n p       ");
  EXPECT_EQ(options.tallyParticle, "n,p");
  EXPECT_EQ(options.designators, "p  ");
  EXPECT_EQ(options.particle, deck::Particle::neutron);
  EXPECT_EQ(options.materials, deck::MaterialVariant::weightNuclides);
}

} // namespace
