/*
 * Turns the data block of a deck into typed cards, throwing a FileError that names the line at the
 * first problem met. At the bottom parseNumber and parseWhole read one word, and readEntries
 * expands a run of words with repeat, interpolation, multiply and skip shorthand. DataReader uses
 * them to go through the cards once in deck order, readCard choosing the method from the split
 * card name. Cards that refer to a tally may stand before it, so they wait in maps by tally number
 * and are attached after the last card. Cards with an unrecognised name are kept as plain words.
 */
#include "geometry/data_cards.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "largest_entry.h"
#include "workdir/file_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace geometry {

// --- particles --------------------------------------------------------------

const std::vector<Particle>& particles() {
  // Built on the first call and never changed, so pointers into it, such as those findParticle
  // returns, stay valid while the program runs. Letter designators and names are lower case
  // because findParticle compares them with a lowered word.
  static const std::vector<Particle> table = {
      {'n', 1, "neutron", "neutrons"},
      {'p', 2, "photon", "photons"},
      {'e', 3, "electron", "electrons"},
      {'|', 4, "negative muon", "negative muons"},
      {'q', 5, "antineutron", "antineutrons"},
      {'u', 6, "electron neutrino", "electron neutrinos"},
      {'v', 7, "muon neutrino", "muon neutrinos"},
      {'f', 8, "positron", "positrons"},
      {'h', 9, "proton", "protons"},
      {'l', 10, "lambda baryon", "lambda baryons"},
      {'+', 11, "positive sigma baryon", "positive sigma baryons"},
      {'-', 12, "negative sigma baryon", "negative sigma baryons"},
      {'x', 13, "cascade", "cascades"},
      {'y', 14, "negative cascade", "negative cascades"},
      {'o', 15, "omega baryon", "omega baryons"},
      {'!', 16, "positive muon", "positive muons"},
      {'<', 17, "electron antineutrino", "electron antineutrinos"},
      {'>', 18, "muon antineutrino", "muon antineutrinos"},
      {'g', 19, "antiproton", "antiprotons"},
      {'/', 20, "positive pion", "positive pions"},
      {'z', 21, "neutral pion", "neutral pions"},
      {'k', 22, "positive kaon", "positive kaons"},
      {'%', 23, "short kaon", "short kaons"},
      {'^', 24, "long kaon", "long kaons"},
      {'b', 25, "antilambda", "antilambdas"},
      {'_', 26, "positive antisigma", "positive antisigmas"},
      {'~', 27, "negative antisigma", "negative antisigmas"},
      {'c', 28, "anticascade", "anticascades"},
      {'w', 29, "positive cascade", "positive cascades"},
      {'@', 30, "antiomega", "antiomegas"},
      {'d', 31, "deuteron", "deuterons"},
      {'t', 32, "triton", "tritons"},
      {'s', 33, "helion", "helions"},
      {'a', 34, "alpha", "alphas"},
      {'*', 35, "negative pion", "negative pions"},
      {'?', 36, "negative kaon", "negative kaons"},
      {'#', 37, "heavy ion", "heavy ions"},
  };
  return table;
}

namespace {

using cli::lower;

// ASCII only and independent of the locale; unlike std::isdigit it may be given a plain char of
// any value, negative ones included.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// An empty text is not a number: parseNumber relies on this to refuse "1e" and parseWhole to
// refuse a lone sign.
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

} // namespace

// Accepts a designator, a number, a name or its plural in any case: "N", "1", "Neutron" and
// "neutrons" all find the same row. No designator is a digit, so the number and designator tests
// cannot clash. Null when nothing matches.
const Particle* findParticle(std::string_view word) {
  const std::string w = lower(word);
  for (const Particle& particle : particles())
    if ((w.size() == 1 && w[0] == particle.designator) || w == std::to_string(particle.number) ||
        w == particle.name || w == particle.plural)
      return &particle;
  return nullptr;
}

// --- numbers ----------------------------------------------------------------

std::optional<double> parseNumber(std::string_view text) {
  // [sign] digits [. digits] [exponent], the exponent "e[sign]digits" or
  // "sign digits"; at least one digit in the mantissa.
  std::size_t i = 0;
  // The text is rewritten into a form std::from_chars accepts, with an explicit 'e' before the
  // exponent: "1.5-3" becomes "1.5e-3".
  std::string normal;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    normal += text[i++];
  // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-" do
  // not.
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    normal += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    normal += text[i++];
    while (i < text.size() && isDigit(text[i])) {
      normal += text[i++];
      ++digits;
    }
  }
  if (digits == 0)
    return std::nullopt;
  if (i < text.size()) {
    // Either an 'e' is stepped over, or a bare sign begins the exponent and is left for the sign
    // test below. Any other character makes the whole word no number, which is how shorthand such
    // as "3r" falls through to shorthandOf.
    if (text[i] == 'e' || text[i] == 'E')
      ++i;
    else if (text[i] != '+' && text[i] != '-')
      return std::nullopt;
    normal += 'e';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      normal += text[i++];
    if (!allDigits(text.substr(i)))
      return std::nullopt;
    normal += text.substr(i);
  }
  // std::from_chars takes a leading minus but not a leading plus, so the plus is stepped over. At
  // least one digit was found, so normal[0] exists.
  const char* begin = normal.data() + (normal[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(begin, normal.data() + normal.size(), value);
  if (end != normal.data() + normal.size())
    return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is refused.
    const std::size_t e = normal.find('e');
    // The sign of the exponent tells underflow from overflow: "1e-999" becomes 0, while "1e999" is
    // refused.
    if (e == std::string::npos || normal[e + 1] != '-')
      return std::nullopt;
    value = 0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  if (!std::isfinite(value))
    return std::nullopt;
  return value;
}

namespace {

// Marked noreturn because callers go on to dereference optionals and pointers that their test has
// just ruled empty.
[[noreturn]] void fail(const std::string& file, int line, const std::string& problem) {
  throw workdir::FileError(file, line, problem);
}

// 2^53: every whole number up to it is a double exactly.
constexpr double kLargestWhole = 9007199254740992.0;

// Plain digits are read directly as a long long, so they keep full precision above 2^53 and fail
// on overflow. Other spellings go through a double: "1e6" gives 1000000, "1.5" is refused, and so
// is anything beyond 2^53, where a double no longer holds every whole number.
std::optional<long long> parseWhole(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
    digits.remove_prefix(1);
  if (allDigits(digits)) {
    long long value = 0;
    // As in parseNumber, std::from_chars would refuse a leading plus. text[0] exists because
    // allDigits is false for an empty text.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
      return std::nullopt;
    return value;
  }
  const auto value = parseNumber(text);
  if (!value || *value != std::floor(*value) || std::abs(*value) > kLargestWhole)
    return std::nullopt;
  return static_cast<long long>(*value);
}

} // namespace

// `what` opens the error message, so callers pass a phrase such as "fraction" that reads on into
// the offending word.
double readNumber(const Word& word, const std::string& file, const std::string& what) {
  const auto value = parseNumber(word.text);
  if (!value)
    fail(file, word.line, what + " " + cli::quoted(word.text) + " is not a number");
  return *value;
}

// Accepts whatever parseWhole does, including "1e6" for a history count.
long long readInteger(const Word& word, const std::string& file, const std::string& what) {
  const auto value = parseWhole(word.text);
  if (!value)
    fail(file, word.line, what + " " + cli::quoted(word.text) + " is not a whole number");
  return *value;
}

namespace {

// Bounds the memory that a short word such as "9999999r" could ask for; the message in readEntries
// spells the limit out in words.
constexpr std::size_t kMostEntries = 1000000;

// "3r", "r", "2i", "ilog", "4j", "0.5m": the shorthand letter(s) and the
// count or factor before them.
struct Shorthand {
  // For "m" the count holds the factor, which may be fractional or negative; for the other kinds
  // it is a whole number of at least 1.
  std::string kind; // "r", "i", "ilog", "m", "j"
  double count = 1;
};

std::optional<Shorthand> shorthandOf(std::string_view text) {
  const std::string w = lower(text);
  for (const char* kind : {"ilog", "r", "i", "m", "j"}) {
    const std::string k = kind;
    // The letters are matched as a suffix, and what stands before them must be the count or
    // factor.
    if (w.size() < k.size() || w.compare(w.size() - k.size(), k.size(), k) != 0)
      continue;
    const std::string before = w.substr(0, w.size() - k.size());
    Shorthand s{k, 1};
    if (k == "m") {
      // A bare "m" has no default: parseNumber refuses the empty text, so the word is no
      // shorthand. The other kinds fall back to a count of 1.
      const auto factor = parseNumber(before);
      if (!factor)
        return std::nullopt;
      s.count = *factor;
    } else if (!before.empty()) {
      // At most seven digits, so the later casts of the count to std::size_t are in range;
      // readEntries then applies its own lower limit. A count of zero, as in "0r", is refused just
      // below.
      if (!allDigits(before) || before.size() > 7)
        return std::nullopt;
      s.count = std::stod(before);
      if (s.count < 1)
        return std::nullopt;
    }
    return s;
  }
  return std::nullopt;
}

} // namespace

// Expands words [from, to) into one list in which an empty optional stands for a skipped entry
// ("j"). "1 3i 5" gives 1 2 3 4 5, "2 2r" gives 2 2 2, and "4 0.5m" gives 4 2. `to` may lie beyond
// the last word.
std::vector<std::optional<double>> readEntries(const std::vector<Word>& words, std::size_t from,
                                               std::size_t to, const std::string& file,
                                               const std::string& what) {
  std::vector<std::optional<double>> entries;
  // An interpolation waiting for the number after it.
  std::optional<Shorthand> pending;
  int pendingLine = 0;
  // Called before entries are added, so the limit stops an expansion before it allocates.
  auto grow = [&](std::size_t more, int line) {
    if (more > kMostEntries || entries.size() + more > kMostEntries)
      fail(file, line, what + ": more than a million entries");
  };
  for (std::size_t k = from; k < to && k < words.size(); ++k) {
    const Word& word = words[k];
    if (const auto value = parseNumber(word.text)) {
      // The interpolation was put off until now because it needs the number on its right.
      // entries.back() holds the left end: a number was required when the shorthand was met, and
      // nothing has been appended since.
      if (pending) {
        const double a = *entries.back(), b = *value;
        const auto n = static_cast<std::size_t>(pending->count);
        grow(n, word.line);
        if (pending->kind == "ilog" && (a <= 0 || b <= 0))
          fail(file, pendingLine,
               what + ": a logarithmic interpolation needs positive entries on both sides");
        for (std::size_t j = 1; j <= n; ++j) {
          // j runs over the interior points only, the left end being in the list already and the
          // right end appended after the loop. For "1 2ilog 1000" t is 1/3 and 2/3, giving about
          // 10 and 100.
          const double t = static_cast<double>(j) / static_cast<double>(n + 1);
          entries.emplace_back(pending->kind == "ilog"
                                   ? std::exp(std::log(a) + t * (std::log(b) - std::log(a)))
                                   : a + t * (b - a));
        }
        pending.reset();
      }
      // The number itself follows whether or not an interpolation preceded it.
      grow(1, word.line);
      entries.emplace_back(*value);
      continue;
    }
    // Reached only when the word is not a number, so a word that could be read both ways counts as
    // a number.
    const auto shorthand = shorthandOf(word.text);
    if (!shorthand)
      fail(file, word.line, what + " " + cli::quoted(word.text) + " is not a number");
    if (pending)
      fail(file, word.line,
           what + " " + cli::quoted(word.text) + " follows an interpolation: a number must");
    const bool needsValue = shorthand->kind != "j";
    // Repeat, interpolate and multiply work on the entry before them, so they may neither come
    // first nor follow a "j", whose entry is empty.
    if (needsValue && (entries.empty() || !entries.back()))
      fail(file, word.line, what + " " + cli::quoted(word.text) + " has no number before it");
    if (shorthand->kind == "i" || shorthand->kind == "ilog") {
      // Only noted here; the points are made when the next number arrives. The line is kept for
      // errors found later, when this word is no longer at hand.
      pending = shorthand;
      pendingLine = word.line;
    } else if (shorthand->kind == "m") {
      // Multiplies the previous entry, not the first, so "1 2m 2m" gives 1 2 4. Two finite factors
      // can still overflow, hence the test.
      const double value = *entries.back() * shorthand->count;
      if (!std::isfinite(value))
        fail(file, word.line,
             what + " " + cli::quoted(word.text) + " gives a value beyond a double");
      grow(1, word.line);
      entries.emplace_back(value);
    } else {
      const auto n = static_cast<std::size_t>(shorthand->count);
      grow(n, word.line);
      // Copied out of the list before the insert. For "j" it is empty, so n empty optionals are
      // added.
      const std::optional<double> repeated =
          shorthand->kind == "r" ? entries.back() : std::optional<double>();
      entries.insert(entries.end(), n, repeated);
    }
  }
  // The words ran out while an interpolation still waited for its right end.
  if (pending)
    fail(file, pendingLine, what + ": an interpolation with no number after it");
  return entries;
}

// --- small members ----------------------------------------------------------

bool PrintDumpCard::mctal() const {
  // True when a third entry is present, is not skipped with "j" and is not zero; a shorter card
  // gives false.
  return entries.size() > 2 && entries[2] && *entries[2] != 0;
}

// Keywords are stored in lower case, so the caller must pass lower case. The pointer goes into
// `entries` and lasts until that vector changes.
const SourceEntry* SourceCard::entry(std::string_view keyword) const {
  for (const SourceEntry& e : entries)
    if (e.keyword == keyword)
      return &e;
  return nullptr;
}

// Null when no si, sp or ds card of that number was read. The pointer goes into the vector and is
// lost when the vector grows.
const Distribution* DataCards::distribution(int number) const {
  for (const Distribution& d : distributions)
    if (d.number == number)
      return &d;
  return nullptr;
}

// A linear search over the finished cards; during reading DataReader uses its own index,
// tallyNumbered, instead.
const TallyCard* DataCards::tally(int number) const {
  for (const TallyCard& t : tallies)
    if (t.number == number)
      return &t;
  return nullptr;
}

// Null when the deck has no such material. Numbers are unique here because readMaterial refuses a
// repeat.
const MaterialCard* DataCards::material(int number) const {
  for (const MaterialCard& m : materials)
    if (m.number == number)
      return &m;
  return nullptr;
}

// Brings a label to the form in which readTallyBins stores its keys: parentheses and blanks only
// separate words, and "t" becomes "total". "(1 2)" and " 1  2 " both give "1 2", and "T" gives
// "total".
std::string binKey(std::string_view label) {
  std::string key, word;
  auto flush = [&] {
    if (word.empty())
      return;
    const std::string w = lower(word);
    key += (key.empty() ? "" : " ") + (w == "t" ? std::string("total") : w);
    word.clear();
  };
  for (char c : label) {
    if (c == '(' || c == ')' || c == ' ' || c == '\t')
      flush();
    else
      word += c;
  }
  flush();
  return key;
}

// --- the reader -------------------------------------------------------------

namespace {

// A card's name split: "*f14:n,p" gives prefix '*', letters "f", number 14,
// particles "n,p". Letters lower case; number -1 when no digits follow.
struct CardName {
  // The prefix is 0 when the name starts with neither '*' nor '+'.
  char prefix = 0;
  std::string letters;
  long long number = -1;
  std::string particles;
  bool hasParticles = false;
};

// Splits the name from left to right and never fails. What cannot be part of a name adds a "?" to
// the letters, which then equal no known card name, so readCard keeps the card as plain words, or
// refuses it if no letter came first.
CardName cardNameOf(std::string_view word) {
  CardName name;
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '*' || word[i] == '+'))
    name.prefix = word[i++];
  while (i < word.size() && isLetter(word[i]))
    name.letters += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i++])));
  const std::size_t digits = i;
  while (i < word.size() && isDigit(word[i]))
    ++i;
  if (i > digits) {
    // Nine digits at most, so std::stoll cannot overflow.
    if (i - digits > 9)
      name.letters += "?"; // no card has so long a number: an unknown card
    else
      name.number = std::stoll(std::string(word.substr(digits, i - digits)));
  }
  if (i < word.size() && word[i] == ':') {
    // Set even when nothing follows the colon, so that "f4:" is reported by designatorList and not
    // taken for a tally without particles.
    name.hasParticles = true;
    name.particles = std::string(word.substr(i + 1));
    i = word.size();
  }
  if (i != word.size())
    name.letters += "?"; // something else follows: an unknown card
  return name;
}

// The words of a keyword card with every "=" a word boundary:
// "seed=5" and "seed = 5" both give "seed", "5".
std::vector<Word> keywordWords(const Card& card) {
  // Starts at word 1, since word 0 is the card's name.
  std::vector<Word> out;
  for (std::size_t k = 1; k < card.words.size(); ++k) {
    const Word& word = card.words[k];
    std::size_t start = 0;
    while (start <= word.text.size()) {
      // With no further '=' the end of the text is taken, and start then moves past the size and
      // ends the loop. Empty pieces are dropped, so a "=" standing alone yields no word.
      const std::size_t eq = std::min(word.text.find('=', start), word.text.size());
      if (eq > start)
        out.push_back({word.text.substr(start, eq - start), word.line});
      start = eq + 1;
    }
  }
  return out;
}

// The sdef keywords MCNP knows.
bool isSourceKeyword(const std::string& word) {
  static const char* const keywords[] = {"cel", "sur", "erg", "tme", "dir", "vec", "nrm", "pos",
                                         "rad", "ext", "axs", "x",   "y",   "z",   "ccc", "ara",
                                         "wgt", "eff", "par", "tr",  "bem", "bap", "loc", "dat"};
  return std::find_if(std::begin(keywords), std::end(keywords),
                      [&](const char* k) { return word == k; }) != std::end(keywords);
}

// Expects lower case. On a material card it decides whether a pair of words is a keyword with its
// value or a nuclide with its fraction.
bool isMaterialKeyword(const std::string& word) {
  static const char* const keywords[] = {"gas",  "estep", "hstep", "nlib", "plib", "pnlib",
                                         "elib", "hlib",  "alib",  "slib", "tlib", "dlib",
                                         "cond", "refi",  "refc",  "refs"};
  return std::find_if(std::begin(keywords), std::end(keywords),
                      [&](const char* k) { return word == k; }) != std::end(keywords);
}

// "d12" -> 12; 0 for anything else.
int distributionReference(const std::string& word) {
  // At most eight characters means at most seven digits, which std::stoi can hold. "d0" also gives
  // 0 and so counts as no distribution.
  if (word.size() < 2 || (word[0] != 'd' && word[0] != 'D') || !allDigits(word.substr(1)) ||
      word.size() > 8)
    return 0;
  return std::stoi(word.substr(1));
}

// Reads one deck into cards_. It holds references to the deck and the file name, so both must
// outlive it. Besides cards_ it keeps the tally index, the material numbers seen and the tally
// cards waiting for attachTallyCards.
class DataReader {
public:
  DataReader(const DeckCards& deck, const std::string& file) : deck_(deck), file_(file) {}

  // Called once per reader, because the result is moved out. Attaching comes after the loop, when
  // every tally is known.
  DataCards read() {
    for (const Card& card : deck_.blocks[2])
      readCard(card);
    attachTallyCards();
    return std::move(cards_);
  }

private:
  // Supplies the file name, and hides the free function of the same name inside the class.
  [[noreturn]] void fail(int line, const std::string& problem) const {
    throw workdir::FileError(file_, line, problem);
  }

  double number(const Word& word, const std::string& what) const {
    return readNumber(word, file_, what);
  }
  long long whole(const Word& word, const std::string& what) const {
    return readInteger(word, file_, what);
  }
  std::vector<std::optional<double>> entries(const Card& card, std::size_t from,
                                             const std::string& what) const {
    return readEntries(card.words, from, card.words.size(), file_, what);
  }
  // Entries that must all be numbers (no "j").
  std::vector<double> values(const std::vector<Word>& words, std::size_t from, std::size_t to,
                             const std::string& what) const {
    // Used where a skipped entry has no meaning; the empty optionals that "j" leaves are refused
    // and the rest unwrapped.
    std::vector<double> out;
    for (const auto& e : readEntries(words, from, to, file_, what)) {
      if (!e)
        fail(words[from].line, what + ": \"j\" (a default) is not allowed here");
      out.push_back(*e);
    }
    return out;
  }

  // For cards a deck may hold once: an occupied slot means a repeat. The line is stored at once,
  // so the message about a later repeat can name the first card.
  template <class T> void once(std::optional<T>& slot, const Card& card, const std::string& name) {
    if (slot)
      fail(card.line,
           "a second " + name + " card (the first on line " + std::to_string(slot->line) + ")");
    slot.emplace();
    slot->line = card.line;
  }

  // Designators of a particle list, "n,p" or "n p": lower case, each once.
  std::string designators(const std::vector<std::string>& items, int line) const {
    std::string out;
    for (const std::string& item : items) {
      // findParticle also takes names, so the length test is what keeps words such as "neutron"
      // out of a designator list.
      const Particle* particle = item.size() == 1 ? findParticle(item) : nullptr;
      if (particle == nullptr)
        fail(line, "particle designator " + cli::quoted(item) + " unknown");
      // A repeated designator is dropped without an error, so "n,p,n" gives "np".
      if (out.find(particle->designator) == std::string::npos)
        out += particle->designator;
    }
    return out;
  }
  std::string designatorList(const std::string& list, int line) const {
    std::vector<std::string> items;
    std::string item;
    // The added comma closes the last item, so no separate step is needed after the loop. Empty
    // items, as in "n,,p", are skipped.
    for (char c : list + ",") {
      if (c == ',' || c == ' ') {
        if (!item.empty())
          items.push_back(item);
        item.clear();
      } else {
        item += c;
      }
    }
    if (items.empty())
      fail(line, "no particle after the colon");
    return designators(items, line);
  }

  // The tests check prefix, number and particle list as well as the letters, so a known name in an
  // unexpected form, such as "mode5", falls through and is kept as a plain card. Only a name that
  // does not start with a letter is an error here.
  void readCard(const Card& card) {
    const std::string& first = card.words[0].text;
    const CardName name = cardNameOf(first);
    const std::string& l = name.letters;
    // The form shared by the run controls, sdef and vol: letters alone, without prefix, number or
    // particles.
    const bool plainName = name.prefix == 0 && name.number < 0 && !name.hasParticles;
    if (plainName && l == "mode")
      readMode(card);
    else if (plainName && l == "nps")
      readNps(card);
    else if (plainName && l == "prdmp")
      readPrintDump(card);
    else if (plainName && l == "rand")
      readRandom(card);
    else if (plainName && l == "print")
      readPrint(card);
    else if (plainName && l == "sdef")
      readSource(card);
    else if (plainName && l == "vol")
      readVolumes(card);
    else if (name.prefix == 0 && !name.hasParticles && name.number >= 0 &&
             (l == "si" || l == "sp" || l == "ds"))
      readDistributionCard(card, l, name.number);
    else if (name.prefix != '+' && !name.hasParticles && name.number >= 0 && l == "tr")
      readTransformation(card, name);
    else if (name.prefix == 0 && !name.hasParticles && name.number >= 0 && l == "m")
      readMaterial(card, name.number);
    else if (name.prefix == 0 && name.number < 0 && name.hasParticles && l == "imp")
      readImportances(card, name);
    else if (name.number >= 0 && l == "f")
      readTally(card, name);
    else if (name.prefix == 0 && !name.hasParticles && name.number >= 0 && l == "fc")
      readTallyComment(card, name.number);
    else if ((name.prefix == 0 || (name.prefix == '*' && l == "c")) && !name.hasParticles &&
             name.number >= 0 && (l == "e" || l == "t" || l == "c"))
      readBinBounds(card, name);
    else if (name.prefix == 0 && !name.hasParticles && name.number >= 0 &&
             (l == "fm" || l == "fs" || l == "sd"))
      readTallyEntries(card, l, name.number);
    else if (l.empty() || !isLetter(l[0]))
      fail(card.line, cli::quoted(first) + " is no card name");
    else
      cards_.plain.push_back(
          {lower(first), std::vector<Word>(card.words.begin() + 1, card.words.end()), card.line});
  }

  // --- run controls ---------------------------------------------------------

  void readMode(const Card& card) {
    // The slot is filled before the particles are read; an error after this throws out of the
    // whole reading, so no half-read card reaches a caller.
    once(cards_.mode, card, "mode");
    std::vector<std::string> items;
    for (std::size_t k = 1; k < card.words.size(); ++k)
      items.push_back(card.words[k].text);
    if (items.empty())
      fail(card.line, "the mode card names no particle");
    cards_.mode->particles = designators(items, card.line);
  }

  void readNps(const Card& card) {
    once(cards_.nps, card, "nps");
    if (card.words.size() < 2)
      fail(card.line, "the nps card gives no number of histories");
    // Read through whole(), so "nps 1e6" is accepted as 1000000 histories.
    cards_.nps->histories = whole(card.words[1], "the history count");
    if (cards_.nps->histories <= 0)
      fail(card.words[1].line,
           "nps " + cli::quoted(card.words[1].text) + ": the number of histories must be positive");
  }

  void readPrintDump(const Card& card) {
    once(cards_.prdmp, card, "prdmp");
    // Kept by position, with "j" leaving an empty entry; PrintDumpCard::mctal looks at the third.
    cards_.prdmp->entries = entries(card, 1, "prdmp entry");
  }

  void readRandom(const Card& card) {
    once(cards_.rand, card, "rand");
    RandomCard& rand = *cards_.rand;
    const std::vector<Word> words = keywordWords(card);
    for (std::size_t k = 0; k < words.size(); k += 2) {
      const std::string key = lower(words[k].text);
      // The keyword selects the field to fill, so the value is read and tested in one place for
      // all four. A null slot means an unknown keyword.
      std::optional<long long>* slot = key == "gen"      ? &rand.generator
                                       : key == "seed"   ? &rand.seed
                                       : key == "hist"   ? &rand.history
                                       : key == "stride" ? &rand.stride
                                                         : nullptr;
      if (slot == nullptr)
        fail(words[k].line,
             "rand keyword " + cli::quoted(words[k].text) + " unknown (gen, seed, hist or stride)");
      // Words are taken in pairs, so only the last keyword can lack its value.
      if (k + 1 >= words.size())
        fail(words[k].line, "rand " + key + " has no value");
      *slot = whole(words[k + 1], "rand " + key);
      if (**slot <= 0)
        fail(words[k + 1].line, "rand " + key + "=" + words[k + 1].text + " must be positive");
    }
  }

  void readPrint(const Card& card) {
    once(cards_.print, card, "print");
    for (std::size_t k = 1; k < card.words.size(); ++k)
      cards_.print->tables.push_back(whole(card.words[k], "print table"));
  }

  // --- source ---------------------------------------------------------------

  void readSource(const Card& card) {
    once(cards_.source, card, "sdef");
    SourceCard& source = *cards_.source;
    const std::vector<Word> words = keywordWords(card);
    // No step in the loop header: each pass consumes a different number of words and moves k
    // itself.
    for (std::size_t k = 0; k < words.size();) {
      const std::string key = lower(words[k].text);
      if (!isSourceKeyword(key))
        fail(words[k].line, "sdef keyword " + cli::quoted(words[k].text) + " unknown");
      // Also ensures that a later lookup by keyword finds the only entry there is.
      if (source.entry(key) != nullptr)
        fail(words[k].line, "sdef " + key + " given twice");
      SourceEntry entry;
      entry.keyword = key;
      entry.line = words[k].line;
      std::size_t end = k + 1;
      // Designators such as "x", "y" and "z" are also sdef keywords, so the search for the next
      // keyword would take "par=x" as having no value.
      if (key == "par") // one value, which may be a designator that is also a keyword
        end = std::min(words.size(), k + 2);
      else
        while (end < words.size() && !isSourceKeyword(lower(words[end].text)))
          ++end;
      if (end == k + 1)
        fail(words[k].line, "sdef " + key + " has no value");
      entry.word = words[k + 1].text;
      entry.distribution = distributionReference(entry.word);
      // "fpos" is an 'f' followed by a keyword: the value depends on that keyword's. It is not a
      // keyword itself, so the word search above did not stop at it.
      const bool dependent = entry.word.size() > 1 &&
                             (entry.word[0] == 'f' || entry.word[0] == 'F') &&
                             isSourceKeyword(lower(entry.word.substr(1)));
      if (entry.distribution > 0 || dependent) {
        // "erg=d1" must end after one value word and "erg=fpos d2" after two, the second being the
        // distribution.
        if (end != k + 2 + (dependent ? 1 : 0))
          fail(words[k].line, "sdef " + key + " " + entry.word + " takes nothing after it");
        if (dependent) {
          entry.distribution = distributionReference(words[k + 2].text);
          if (entry.distribution == 0)
            fail(words[k + 2].line, "sdef " + key + " " + entry.word + " is followed by " +
                                        cli::quoted(words[k + 2].text) + ", not a distribution dN");
        }
      } else if (key == "par") {
        // Unlike the mode card, this also takes a full name or a number, since findParticle gets
        // the word unrestricted.
        const Particle* particle = findParticle(entry.word);
        if (particle == nullptr)
          fail(words[k + 1].line, "sdef par " + cli::quoted(entry.word) + " names no particle");
        source.particle = particle->designator;
      } else {
        entry.values =
            values(words, k + 1, end, key == "pos" ? "the sdef position" : "sdef " + key);
      }
      source.entries.push_back(std::move(entry));
      k = end;
    }
    // Returns the entry when it holds exactly the wanted count of numbers. An absent keyword or
    // one given by a distribution gives null, and the typed field is left as it is. The pointers
    // stay valid because source.entries no longer grows.
    auto count = [&](const char* key, std::size_t wanted) -> const SourceEntry* {
      const SourceEntry* e = source.entry(key);
      if (e == nullptr || e->distribution > 0)
        return nullptr;
      if (e->values.size() != wanted)
        fail(e->line, std::string("sdef ") + key + " takes " + std::to_string(wanted) +
                          (wanted == 1 ? " value" : " values") + ", not " +
                          std::to_string(e->values.size()));
      return e;
    };
    if (const SourceEntry* e = count("pos", 3))
      source.position = Vec3{e->values[0], e->values[1], e->values[2]};
    if (const SourceEntry* e = count("erg", 1)) {
      if (e->values[0] <= 0)
        fail(e->line, "sdef erg " + e->word + ": the energy must be positive");
      source.energy = e->values[0];
    }
    if (const SourceEntry* e = count("wgt", 1))
      source.weight = e->values[0];
    if (const SourceEntry* e = count("cel", 1)) {
      // Read again from the word and not from the double, so that "2.5" is refused as a cell
      // number. The limit of eight digits keeps the cast to int in range.
      const long long cell = whole({e->word, e->line}, "sdef cel");
      if (cell <= 0 || cell > 99999999)
        fail(e->line, "sdef cel " + e->word + " is not a cell number");
      source.cell = static_cast<int>(cell);
    }
  }

  // The si, sp and ds cards of one number may come in any order and fill the same record, so
  // whichever comes first creates it. The reference holds only until the next record is added.
  Distribution& distributionFor(int number) {
    for (Distribution& d : cards_.distributions)
      if (d.number == number)
        return d;
    cards_.distributions.push_back({});
    cards_.distributions.back().number = number;
    return cards_.distributions.back();
  }

  void readDistributionCard(const Card& card, const std::string& kind, long long number) {
    const std::string name = kind + std::to_string(number);
    if (number <= 0 || number > 999)
      fail(card.line, "distribution number of " + cli::quoted(card.words[0].text) +
                          " out of range (1 to 999)");
    Distribution& d = distributionFor(static_cast<int>(number));
    // The line kept for this kind also serves as the mark that the card was seen, 0 meaning not
    // yet.
    int& line = kind == "si" ? d.siLine : kind == "sp" ? d.spLine : d.dsLine;
    if (line != 0)
      fail(card.line,
           "a second " + name + " card (the first on line " + std::to_string(line) + ")");
    line = card.line;
    std::size_t from = 1;
    char option = 0;
    // A single letter right after the name is the option and is never passed to readEntries. A
    // number there means that no option was given.
    if (from < card.words.size() && card.words[from].text.size() == 1 &&
        isLetter(card.words[from].text[0])) {
      option =
          static_cast<char>(std::tolower(static_cast<unsigned char>(card.words[from].text[0])));
      // Each kind has its own option letters; `option` stays 0 when none is given, so that the
      // branches below can tell a default from a written letter.
      const std::string allowed = kind == "si" ? "hlas" : kind == "sp" ? "dcvw" : "hlstq";
      if (allowed.find(option) == std::string::npos)
        fail(card.words[from].line, name + " option " + cli::quoted(card.words[from].text) +
                                        " unknown (one of " + allowed + ")");
      ++from;
    }
    std::vector<double> list = values(card.words, from, card.words.size(), name + " entry");
    if (kind == "si") {
      d.siOption = option != 0 ? option : 'h';
      d.values = std::move(list);
      if (d.values.empty())
        fail(card.line, name + " gives no values");
      // Equal neighbours are accepted for these two options; the other options may list values in
      // any order.
      if (d.siOption == 'h' || d.siOption == 'a')
        for (std::size_t i = 1; i < d.values.size(); ++i)
          if (d.values[i] < d.values[i - 1])
            fail(card.line, name + ": the values must not decrease");
    } else if (kind == "sp") {
      d.spOption = option != 0 ? option : 'd';
      // Without an option, a negative whole first entry selects a built-in function: "sp1 -21 2"
      // gives function -21 with the parameter 2. A written option always means a list of
      // probabilities, where the same -21 would be refused as negative.
      if (option == 0 && !list.empty() && list[0] < 0 && list[0] == std::floor(list[0])) {
        // The lower bound keeps the cast to int defined for a number such as -1e20.
        d.function = static_cast<int>(std::max(list[0], -1e6));
        d.parameters.assign(list.begin() + 1, list.end());
      } else {
        d.probabilities = std::move(list);
        if (d.probabilities.empty())
          fail(card.line, name + " gives no probabilities");
        for (double p : d.probabilities)
          if (p < 0)
            fail(card.line, name + ": a probability is negative");
      }
    } else {
      // An empty ds list is accepted, unlike those of si and sp.
      d.dsOption = option != 0 ? option : 'h';
      d.dependent = std::move(list);
    }
  }

  // --- tallies --------------------------------------------------------------

  void readTally(const Card& card, const CardName& name) {
    const long long number = name.number;
    // The last digit is the tally type, so tally 14 is of type 4. Types 5 and the rest differ in
    // what the card lists.
    const int type = static_cast<int>(number % 10);
    if (number <= 0 || number > 99999999 || type == 0 || type == 3 || type == 9)
      fail(card.line, "tally " + cli::quoted(card.words[0].text) +
                          ": the number must end in 1, 2, 4, 5, 6, 7 or 8");
    if (const TallyCard* first = tallyNumbered(number))
      fail(card.line, "tally " + std::to_string(number) + " defined twice (first on line " +
                          std::to_string(first->line) + ")");
    TallyCard tally;
    tally.number = static_cast<int>(number);
    tally.type = type;
    tally.prefix = name.prefix;
    tally.line = card.line;
    if (name.hasParticles)
      tally.particles = designatorList(name.particles, card.line);
    if (type == 5)
      readDetectors(card, tally);
    else
      readTallyBins(card, tally);
    // The index stores a position, not a pointer, because the vector may move its elements as it
    // grows. The size before the push is the position of the new tally.
    tallyIndex_[number] = cards_.tallies.size();
    cards_.tallies.push_back(std::move(tally));
  }

  void readDetectors(const Card& card, TallyCard& tally) {
    std::size_t end = card.words.size();
    // A closing "nd" is taken off first so that only coordinates and radii are counted. In "f5:p 0
    // 0 10 0.5 nd" end drops from 6 to 5, leaving four entries for one detector.
    if (end > 1 && lower(card.words[end - 1].text) == "nd") {
      tally.noDirect = true;
      --end;
    }
    if (end == 1 || (end - 1) % 4 != 0)
      fail(card.line, "point detector tally " + std::to_string(tally.number) +
                          ": each detector takes x y z and an exclusion radius");
    const std::vector<double> v = values(card.words, 1, end, "detector entry");
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
      tally.detectors.push_back({{v[i], v[i + 1], v[i + 2]}, v[i + 3], card.words[1 + i].line});
  }

  // Cell or surface numbers, "(a b (c d))" unions, "T" the total.
  void readTallyBins(const Card& card, TallyCard& tally) {
    struct Token {
      std::string text;
      int line;
    };
    // Parentheses may touch the numbers or stand alone, so words are cut first: "(1 2)" arrives as
    // two words and becomes "(", "1", "2", ")".
    std::vector<Token> tokens;
    for (std::size_t k = 1; k < card.words.size(); ++k) {
      const Word& word = card.words[k];
      std::string piece;
      for (char c : word.text) {
        if (c == '(' || c == ')') {
          if (!piece.empty())
            tokens.push_back({piece, word.line});
          piece.clear();
          tokens.push_back({std::string(1, c), word.line});
        } else {
          piece += c;
        }
      }
      if (!piece.empty())
        tokens.push_back({piece, word.line});
    }
    const std::string what = tally.type <= 2 ? "surface" : "cell";
    // Points at the union being filled while depth > 0. No bin is added during that time, since an
    // inner "(" only raises the depth and a "T" is refused, so the pointer stays valid.
    TallyBin* bin = nullptr;
    int depth = 0;
    for (const Token& token : tokens) {
      if (token.text == "(") {
        // Only the outermost parenthesis opens a bin; inner levels are flattened, so "(1 (2 3))"
        // is one union of 1, 2 and 3.
        if (depth++ == 0) {
          tally.bins.push_back({TallyBin::Kind::union_, {}, "", "", token.line});
          bin = &tally.bins.back();
        }
      } else if (token.text == ")") {
        if (depth == 0)
          fail(token.line, "tally " + std::to_string(tally.number) + ": ')' with no '(' before it");
        // Tested when the outermost level closes, so an empty inner pair passes as long as the
        // union has a number.
        if (--depth == 0 && bin->numbers.empty())
          fail(token.line, "tally " + std::to_string(tally.number) + ": an empty union '()'");
      } else if (lower(token.text) == "t") {
        if (depth > 0)
          fail(token.line,
               "tally " + std::to_string(tally.number) + ": the total bin 'T' inside a union");
        tally.bins.push_back({TallyBin::Kind::total, {}, "total", "total", token.line});
      } else {
        if (token.text == "<")
          fail(token.line, "tally " + std::to_string(tally.number) +
                               ": repeated-structure levels '<' not supported");
        const long long n = whole({token.text, token.line}, "tally " + what);
        if (n <= 0 || n > 99999999)
          fail(token.line, "tally " + what + " " + cli::quoted(token.text) + " out of range");
        if (depth > 0) {
          bin->numbers.push_back(static_cast<int>(n));
        } else {
          tally.bins.push_back({TallyBin::Kind::single, {static_cast<int>(n)}, "", "", token.line});
        }
      }
    }
    // Can be known only at the end, so the error carries the card's line and not that of the
    // parenthesis.
    if (depth > 0)
      fail(card.line, "tally " + std::to_string(tally.number) + ": a '(' is never closed");
    if (tally.bins.empty())
      fail(card.line, "tally " + std::to_string(tally.number) + " names no " + what);
    // Keys have the form binKey produces, numbers parted by one blank. The label adds the
    // parentheses of a union, so "(1 2)" has the key "1 2"; the total bin got both texts when it
    // was made.
    for (TallyBin& b : tally.bins) {
      if (b.kind == TallyBin::Kind::total)
        continue;
      for (int n : b.numbers)
        b.key += (b.key.empty() ? "" : " ") + std::to_string(n);
      b.label = b.kind == TallyBin::Kind::union_ ? "(" + b.key + ")" : b.key;
    }
  }

  // fc, e, t, c, fm, fs and sd cards wait for every tally to be read.
  void readTallyComment(const Card& card, long long number) {
    if (comments_.count(number) != 0)
      fail(card.line, "a second fc" + std::to_string(number) + " card");
    comments_[number] = {card.text(1), card.line};
  }

  void readBinBounds(const Card& card, const CardName& name) {
    // The three kinds differ only in the map they wait in. The number 0 is allowed here and later
    // serves tallies without a card of their own.
    std::map<long long, BinBounds>& cards = name.letters == "e"   ? energies_
                                            : name.letters == "t" ? times_
                                                                  : cosines_;
    const std::string cardName = name.letters + std::to_string(name.number);
    if (cards.count(name.number) != 0)
      fail(card.line, "a second " + cardName + " card");
    BinBounds bounds;
    bounds.number = static_cast<int>(name.number);
    bounds.line = card.line;
    bounds.degrees = name.prefix == '*';
    std::size_t end = card.words.size();
    // Flags are peeled off from the end, so "nt" and "c" may come in either order. The loop stops
    // at the first other word, and the bounds are what lies before it.
    while (end > 1) {
      const std::string flag = lower(card.words[end - 1].text);
      if (flag == "nt")
        bounds.noTotal = true;
      else if (flag == "c")
        bounds.cumulative = true;
      else
        break;
      --end;
    }
    bounds.bounds = values(card.words, 1, end, cardName + " bound");
    if (bounds.bounds.empty())
      fail(card.line, cardName + " gives no bounds");
    for (std::size_t i = 1; i < bounds.bounds.size(); ++i)
      if (bounds.bounds[i] <= bounds.bounds[i - 1])
        fail(card.line, cardName + ": the bounds must increase");
    cards[name.number] = std::move(bounds);
  }

  // The words are stored as written, without reading numbers from them, and wait under the tally
  // number like the bin bounds.
  void readTallyEntries(const Card& card, const std::string& kind, long long number) {
    std::map<long long, TallyEntries>& cards = kind == "fm"   ? multipliers_
                                               : kind == "fs" ? segments_
                                                              : divisors_;
    if (cards.count(number) != 0)
      fail(card.line, "a second " + kind + std::to_string(number) + " card");
    cards[number] = {std::vector<Word>(card.words.begin() + 1, card.words.end()), card.line};
  }

  // By an index: a deck may hold as many cards as lines.
  TallyCard* tallyNumbered(long long number) {
    const auto found = tallyIndex_.find(number);
    return found == tallyIndex_.end() ? nullptr : &cards_.tallies[found->second];
  }

  // Copies each waiting card into the given member of its tally; `line` tells where type T keeps
  // the line to report. With `defaults`, card 0 goes to the tallies whose slot is still empty:
  // with e0 and e4 in the deck, tally 4 gets e4 and tally 14 gets e0.
  template <class T>
  void attach(std::map<long long, T>& cards, const std::string& kind, bool defaults,
              std::optional<T> TallyCard::*slot, int T::*line) {
    for (const auto& [number, card] : cards) {
      // Card 0 is no tally's own. For kinds without defaults it falls through and is reported, as
      // tally number 0 is never accepted.
      if (number == 0 && defaults)
        continue;
      TallyCard* tally = tallyNumbered(number);
      if (tally == nullptr)
        fail(card.*line, "a " + kind + std::to_string(number) + " card for tally " +
                             std::to_string(number) + ", which the deck does not have");
      tally->*slot = card;
    }
    // Must come after the loop above, since an empty slot is what shows that a tally has no card
    // of its own.
    if (const auto fallback = cards.find(0); defaults && fallback != cards.end())
      for (TallyCard& t : cards_.tallies)
        if (!(t.*slot))
          t.*slot = fallback->second;
  }

  // Runs once every card is read, so a tally and its cards may stand in any order. Each map is
  // walked in ascending number, so of several orphans of one kind the lowest number is reported.
  void attachTallyCards() {
    for (const auto& [number, comment] : comments_) {
      TallyCard* tally = tallyNumbered(number);
      if (tally == nullptr)
        fail(comment.second, "an fc" + std::to_string(number) + " card for tally " +
                                 std::to_string(number) + ", which the deck does not have");
      tally->comment = comment.first;
      tally->commentLine = comment.second;
    }
    // Bounds for energy, time and cosine may have a default card 0; multipliers, segments and
    // divisors must name an existing tally.
    attach(energies_, "e", true, &TallyCard::energies, &BinBounds::line);
    attach(times_, "t", true, &TallyCard::times, &BinBounds::line);
    attach(cosines_, "c", true, &TallyCard::cosines, &BinBounds::line);
    attach(multipliers_, "fm", false, &TallyCard::multipliers, &TallyEntries::line);
    attach(segments_, "fs", false, &TallyCard::segments, &TallyEntries::line);
    attach(divisors_, "sd", false, &TallyCard::divisors, &TallyEntries::line);
  }

  // --- materials, cells, transformations -------------------------------------

  void readMaterial(const Card& card, long long number) {
    if (number <= 0 || number > 99999999)
      fail(card.line, "material number " + cli::quoted(card.words[0].text) + " out of range");
    // The set answers "seen before" without a search through the materials; insert reports false
    // for a repeat.
    if (!materialNumbers_.insert(number).second)
      fail(card.line, "material " + std::to_string(number) + " defined twice");
    MaterialCard material;
    material.number = static_cast<int>(number);
    material.line = card.line;
    const std::vector<Word> words = keywordWords(card);
    // Both forms take two words, a keyword with its value or a nuclide with its fraction, and may
    // be mixed in any order.
    for (std::size_t k = 0; k < words.size();) {
      const std::string key = lower(words[k].text);
      if (isMaterialKeyword(key)) {
        if (k + 1 >= words.size())
          fail(words[k].line, "material keyword " + key + " has no value");
        material.keywords.push_back({key, words[k + 1].text, words[k].line});
        k += 2;
        continue;
      }
      // Added without a fraction first, so that a bad nuclide is reported before a missing
      // fraction.
      material.components.push_back(component(words[k]));
      if (k + 1 >= words.size())
        fail(words[k].line, "nuclide " + cli::quoted(words[k].text) + " has no fraction");
      material.components.back().fraction = readNumber(words[k + 1], file_, "fraction");
      k += 2;
    }
    if (material.components.empty())
      fail(card.line, "material " + std::to_string(number) + " has no nuclides");
    // The sign tells the kind of fraction, and one material must keep to one kind.
    bool byAtoms = false, byWeight = false;
    for (const MaterialComponent& c : material.components)
      (c.fraction < 0 ? byWeight : byAtoms) = true;
    if (byAtoms && byWeight)
      fail(card.line, "material " + std::to_string(number) +
                          " mixes fractions by atoms (positive) and by weight (negative)");
    cards_.materials.push_back(std::move(material));
  }

  // ZZZAAA[.nnX]: "1001.70c", "8016", "6000.".
  MaterialComponent component(const Word& word) const {
    MaterialComponent c;
    c.zaid = lower(word.text);
    c.line = word.line;
    // Without a point substr(0, npos) takes the whole word and the library stays as it was;
    // "6000." has a point but an empty library.
    const std::size_t dot = c.zaid.find('.');
    const std::string id = c.zaid.substr(0, dot);
    // Four to six digits: three for the mass part and one to three for the element. This also
    // keeps std::stoi in range.
    if (!allDigits(id) || id.size() > 6 || id.size() < 4)
      fail(word.line, "nuclide " + cli::quoted(word.text) + " is not a ZAID (ZZZAAA[.nnX])");
    const int zaid = std::stoi(id);
    c.z = zaid / 1000;
    c.a = zaid % 1000;
    if (c.z < 1)
      fail(word.line, "nuclide " + cli::quoted(word.text) + " has no element (Z of 0)");
    if (dot != std::string::npos) {
      c.library = c.zaid.substr(dot + 1);
      for (char ch : c.library)
        if (!isDigit(ch) && !isLetter(ch))
          fail(word.line, "nuclide " + cli::quoted(word.text) + ": library " +
                              cli::quoted(c.library) + " is not digits and a letter");
    }
    return c;
  }

  // The first block holds one card per cell, so its size is the number of entries that vol and imp
  // must have.
  std::size_t cellCount() const { return deck_.blocks[0].size(); }

  void readVolumes(const Card& card) {
    once(cards_.volumes, card, "vol");
    VolumeCard& vol = *cards_.volumes;
    std::size_t from = 1;
    if (from < card.words.size() && lower(card.words[from].text) == "no") {
      vol.no = true;
      ++from;
    }
    vol.volumes = entries(card, from, "vol entry");
    // Skipped entries are passed over. The position in the message counts expanded entries, so it
    // can exceed the number of words on the card.
    for (std::size_t i = 0; i < vol.volumes.size(); ++i)
      if (vol.volumes[i] && *vol.volumes[i] < 0)
        fail(card.line, "vol entry " + std::to_string(i + 1) + " is negative");
    if (vol.volumes.size() != cellCount())
      fail(card.line, "vol card has " + std::to_string(vol.volumes.size()) + " entries for " +
                          std::to_string(cellCount()) + " cells");
  }

  void readImportances(const Card& card, const CardName& name) {
    ImportanceCard imp;
    imp.line = card.line;
    imp.particles = designatorList(name.particles, card.line);
    // Cards for different particles stand side by side, but a particle may occur on one only:
    // after "imp:n,p" a card "imp:p" is refused.
    for (const ImportanceCard& other : cards_.importances)
      for (char p : imp.particles)
        if (other.particles.find(p) != std::string::npos)
          fail(card.line, std::string("a second imp card for ") + p + " (the first on line " +
                              std::to_string(other.line) + ")");
    imp.values = entries(card, 1, "imp entry");
    for (std::size_t i = 0; i < imp.values.size(); ++i)
      if (imp.values[i] && *imp.values[i] < 0)
        fail(card.line, "imp entry " + std::to_string(i + 1) + " is negative");
    // Counted after the shorthand is expanded, so "1 4r" serves a deck of five cells.
    if (imp.values.size() != cellCount())
      fail(card.line, "imp card has " + std::to_string(imp.values.size()) + " entries for " +
                          std::to_string(cellCount()) + " cells");
    cards_.importances.push_back(std::move(imp));
  }

  void readTransformation(const Card& card, const CardName& name) {
    if (name.number <= 0 || name.number > 999)
      fail(card.line, "transformation number " + std::to_string(name.number) + " out of range");
    for (const TransformationCard& other : cards_.transformations)
      if (other.number == name.number)
        fail(card.line, "transformation " + std::to_string(name.number) + " defined twice");
    TransformationCard tr;
    tr.number = static_cast<int>(name.number);
    tr.degrees = name.prefix == '*';
    tr.line = card.line;
    const std::string what = "tr" + std::to_string(tr.number) + " entry";
    // The first pass looks at the numbers as written, so that the message can quote the word and
    // its line. The pass after the expansion catches values that only shorthand produces, such as
    // the second entry of "1e10 1e10m".
    for (std::size_t k = 1; k < card.words.size(); ++k)
      if (const auto value = parseNumber(card.words[k].text))
        checkLargestEntry(card.words[k], *value, file_, what);
    tr.entries = values(card.words, 1, card.words.size(), what);
    for (double value : tr.entries)
      if (std::abs(value) > kLargestEntry)
        fail(card.line, what + " " + std::to_string(value) + " is beyond 1e15 in magnitude");
    cards_.transformations.push_back(std::move(tr));
  }

  const DeckCards& deck_;
  const std::string& file_;
  DataCards cards_;
  // Positions in cards_.tallies, filled by readTally and read through tallyNumbered.
  std::map<long long, std::size_t> tallyIndex_; // by tally number
  std::set<long long> materialNumbers_;
  std::map<long long, std::pair<std::string, int>> comments_;
  // Keyed by the number on the card, with 0 for the default.
  std::map<long long, BinBounds> energies_, times_, cosines_;
  std::map<long long, TallyEntries> multipliers_, segments_, divisors_;
};

} // namespace

// Tests the magnitude only; a value equal to the limit passes. The word is given along with the
// value so that the message shows what the deck says.
void checkLargestEntry(const Word& word, double value, const std::string& file,
                       const std::string& what) {
  if (std::abs(value) > kLargestEntry)
    fail(file, word.line,
         what + " " + cli::quoted(word.text) +
             " is beyond 1e15 in magnitude (no geometry is that large)");
}

// The first problem throws, so a caller gets either every card of the block or none.
DataCards readDataCards(const DeckCards& deck, const std::string& file) {
  return DataReader(deck, file).read();
}

} // namespace geometry
