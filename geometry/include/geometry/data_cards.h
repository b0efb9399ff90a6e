#pragma once

// The data block of an input deck read into plain data: the run controls
// (mode, nps, prdmp, rand, print), the source (sdef and its si/sp/ds
// distributions), every tally with its bin cards, the materials, vol, imp
// and tr cards, and the cards no program interprets (nonu, phys, cut, ...)
// as plain entries. Every card keeps the line it begins on. One number
// grammar (MCNP's) and one table of particles serve every card; a card that
// cannot be read throws workdir::FileError naming the file and its line.

#include "geometry/deck_cards.h"
#include "geometry/vec3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geometry {

// --- particles --------------------------------------------------------------

// A particle as decks and outputs name it: its designator on mode, tally and
// imp cards ('p'), its number for sdef par (2), and the words outputs print
// ("photon", "photons").
struct Particle {
  char designator;
  int number;
  const char* name;
  const char* plural;
};

// The one table, n neutron (1), p photon (2), e electron (3), and the
// further particles of MCNP 6, in the order of their numbers.
const std::vector<Particle>& particles();

// The particle a word names: its designator ("p", "P"), its number ("2") or
// its name ("photon", "photons"); nullptr for anything else.
const Particle* findParticle(std::string_view word);

// --- numbers ----------------------------------------------------------------

// One number by MCNP's grammar: "2", "-1.5", ".5", "1e5", "1.5E-3", and the
// Fortran forms with an exponent and no "e": "1+5" (1e5), "2.5-3" (2.5e-3).
// Nothing for anything else, and for a value beyond a double, nan or inf.
std::optional<double> parseNumber(std::string_view text);

// The same, throwing workdir::FileError at the word's line when the word is
// no number; `what` names the entry in the message ("nps entry").
double readNumber(const Word& word, const std::string& file, const std::string& what);

// A whole number (no fraction, within a long long) by the same grammar
// ("1e5" is 100000); throws as readNumber does.
long long readInteger(const Word& word, const std::string& file, const std::string& what);

// The entries of a list from words[from] to words[to - 1] by MCNP's
// shorthand: "nR" repeats the entry before n times, "nI" puts n entries
// evenly between the entries on either side, "nILOG" the same in logarithm,
// "nM" is the entry before times n, "nJ" is n entries left at their default
// (no value). n is 1 when left out ("r", "i", "j"). Throws FileError at the
// line of an entry that is neither a number nor one of these, of a shorthand
// with nothing before it to repeat or interpolate from, and of a list that
// would pass a million entries.
std::vector<std::optional<double>> readEntries(const std::vector<Word>& words, std::size_t from,
                                               std::size_t to, const std::string& file,
                                               const std::string& what);

// --- run controls -----------------------------------------------------------

struct ModeCard {
  std::string particles; // designators, lower case, each once: "np"
  int line = 0;
};

struct NpsCard {
  long long histories = 0; // the first entry
  int line = 0;
};

// prdmp ndp ndm mct ndmp dmmp: entries by position, none for "j" or
// left out.
struct PrintDumpCard {
  std::vector<std::optional<double>> entries;
  int line = 0;
  // The third entry given and not 0: a MCTAL file is asked for.
  bool mctal() const;
};

// rand gen=1 seed=N hist=N stride=N.
struct RandomCard {
  std::optional<long long> generator;
  std::optional<long long> seed;
  std::optional<long long> history; // hist=: the first history's number
  std::optional<long long> stride;
  int line = 0;
};

// print: no entries for every table; otherwise the table numbers (negative:
// every table but these).
struct PrintCard {
  std::vector<long long> tables;
  int line = 0;
};

// --- source -----------------------------------------------------------------

// One keyword of the sdef card, "pos=-100 0 -80" or "erg d1".
struct SourceEntry {
  std::string keyword;        // lower case: "pos", "erg", "par", "cel", "rad", "wgt", ...
  std::vector<double> values; // the numbers it is given; empty for a distribution and par
  // N of "dN": the value is sampled from distribution N; also set for a
  // dependent distribution ("erg fcel d2" gives 2, word "fcel").
  int distribution = 0;
  std::string word; // its first value word as written ("2", "p", "d1")
  int line = 0;
};

struct SourceCard {
  std::vector<SourceEntry> entries; // in card order, each keyword once
  int line = 0;

  // The entry of a keyword (lower case), nullptr when not given.
  const SourceEntry* entry(std::string_view keyword) const;

  // The values the programs read, when given as plain values:
  std::optional<char> particle; // par 2, par p, par photon: 'p'
  std::optional<Vec3> position; // pos x y z, cm
  std::optional<int> cell;      // cel
  std::optional<double> energy; // erg, MeV
  std::optional<double> weight; // wgt
};

// A source distribution N: its si (values), sp (probabilities) and ds
// (dependent) cards, each present or not.
struct Distribution {
  int number = 0;

  // si N [H|L|A|S] values. H (the default): bin bounds of a histogram;
  // L: discrete values; A: points at which sp gives the density;
  // S: distribution numbers.
  char siOption = 'h';
  std::vector<double> values;
  int siLine = 0; // 0: no si card

  // sp N [D|C|V|W] probabilities: D (the default) bin or line
  // probabilities, C cumulative, V times cell volume, W intensities.
  // sp N -21 k ...: a built-in function, `function` -21 with its
  // parameters ({k}; none given: the variable's default exponent).
  char spOption = 'd';
  std::vector<double> probabilities;
  int function = 0; // negative built-in function number; 0 for a table
  std::vector<double> parameters;
  int spLine = 0; // 0: no sp card

  // ds N [H|L|S|T|Q] values.
  char dsOption = 'h';
  std::vector<double> dependent;
  int dsLine = 0; // 0: no ds card
};

// --- tallies ----------------------------------------------------------------

// One bin of a cell or surface tally: a single cell, a union "(42 43)"
// (nested parentheses add their cells to the same union), or the total "T"
// (the sum of the tally's other bins; `numbers` empty).
struct TallyBin {
  enum class Kind { single, union_, total };
  Kind kind = Kind::single;
  std::vector<int> numbers; // cells, or surfaces for tally types 1 and 2
  // The bin as outputs are matched with it: "8", "42 43", "total" (binKey).
  std::string key;
  // The bin as listings print it: "8", "(42 43)", "total".
  std::string label;
  int line = 0;
};

// A point detector of an F5 tally: x y z and the exclusion radius R0 (cm;
// negative: in mean free paths).
struct DetectorPoint {
  Vec3 position;
  double exclusionRadius = 0;
  int line = 0;
};

// The bounds of an e, t or c card: "e4 0.01 0.1 1" (upper bounds), with
// "NT" (no total bin) and "C" (cumulative) flags; for a c card given as
// "*c" the bounds are angles in degrees.
struct BinBounds {
  std::vector<double> bounds;
  bool noTotal = false;
  bool cumulative = false;
  bool degrees = false;
  int number = 0; // the card's tally number, 0 for the default of every tally
  int line = 0;
};

// A card of a tally given as plain entries (fm, fs, sd): its words after the
// card name, as written, and their numbers where every word is one.
struct TallyEntries {
  std::vector<Word> words;
  int line = 0;
};

struct TallyCard {
  int number = 0;  // the N of fN
  int type = 0;    // N mod 10: 1, 2, 4, 5, 6, 7, 8
  char prefix = 0; // '*' (*f4: energy times the tally) or '+' (+f6: charge), or 0
  // Designators, lower case, each once: "p", "np"; empty when the card
  // names none (MCNP then tallies neutrons).
  std::string particles;
  std::vector<TallyBin> bins;           // cell or surface bins, in card order
  std::vector<DetectorPoint> detectors; // F5 only
  bool noDirect = false;                // F5 "ND": no direct contributions printed
  std::string comment;                  // its fc card's text
  int commentLine = 0;
  // Its bin cards: its own, or the defaults e0/t0/c0 when it has none.
  std::optional<BinBounds> energies, times, cosines;
  std::optional<TallyEntries> multipliers, segments, divisors; // fm, fs, sd
  int line = 0;
};

// A bin label in the form that compares across deck and output: words
// separated by single blanks, parentheses dropped, "t" and "total" both
// "total": "(42 43)" and "( 42  43 )" give "42 43".
std::string binKey(std::string_view label);

// --- materials, cells, transformations ---------------------------------------

// One component of an m card: "1001.70c 0.6667", or "8016 -0.5" (negative:
// fraction by weight).
struct MaterialComponent {
  std::string zaid;    // as written, lower case: "1001.70c"
  int z = 0;           // 1
  int a = 0;           // 1 (0 for natural element)
  std::string library; // "70c", empty when not given
  double fraction = 0; // positive by atoms, negative by weight
  int line = 0;
};

// A keyword entry of a card: "nlib=70c" gives nlib and 70c.
struct KeywordEntry {
  std::string keyword; // lower case
  std::string value;   // as written
  int line = 0;
};

struct MaterialCard {
  int number = 0;
  std::vector<MaterialComponent> components;
  std::vector<KeywordEntry> keywords;
  int line = 0;
};

// vol [no] v1 v2 ...: one entry per cell in cell-card order, none for "j".
struct VolumeCard {
  bool no = false; // "no": MCNP computes no volumes
  std::vector<std::optional<double>> volumes;
  int line = 0;
};

// imp:p 1 1 0 ...: importances of every cell in cell-card order.
struct ImportanceCard {
  std::string particles; // designators: "p", "np"
  std::vector<std::optional<double>> values;
  int line = 0;
};

// TRn (or *TRn, angles in degrees) with its 3, 9, 12 or 13 entries.
struct TransformationCard {
  int number = 0;
  bool degrees = false;
  std::vector<double> entries;
  int line = 0;
};

// A card no program interprets (nonu, phys:p, cut:p, and any other): its
// name lower case and its words after the name as written.
struct PlainCard {
  std::string name;
  std::vector<Word> words;
  int line = 0;
};

// --- the data block ---------------------------------------------------------

struct DataCards {
  std::optional<ModeCard> mode; // none: MCNP's default, neutrons
  std::optional<NpsCard> nps;
  std::optional<PrintDumpCard> prdmp;
  std::optional<RandomCard> rand;
  std::optional<PrintCard> print;
  std::optional<SourceCard> source;
  std::vector<Distribution> distributions; // in the order first named
  std::vector<TallyCard> tallies;          // in card order
  std::vector<MaterialCard> materials;
  std::optional<VolumeCard> volumes;
  std::vector<ImportanceCard> importances;
  std::vector<TransformationCard> transformations;
  std::vector<PlainCard> plain;

  const Distribution* distribution(int number) const;
  const TallyCard* tally(int number) const;
  const MaterialCard* material(int number) const;
};

// Reads the data block of a split deck. Throws workdir::FileError naming
// `file` and the line of a card it cannot take: a number that is no number,
// a card given twice (mode, nps, sdef, a tally, si N, ...), a tally with no
// bins, an fc, e, t, c, fm, fs or sd card of a tally that is not there, and
// the like.
DataCards readDataCards(const DeckCards& deck, const std::string& file);

} // namespace geometry
