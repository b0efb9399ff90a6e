// ZAIDs and the standard atomic weights.

#include "transport/elements.h"

#include <array>
#include <cctype>

namespace transport {

namespace {

// An entry's place stands for the atomic number: index i holds element i + 1, so inserting or
// dropping a row shifts every element after it.
struct Element {
  const char* symbol;
  double weight; // g/mol
};

// IUPAC standard atomic weights, abridged to five significant figures (for
// intervals, the conventional value); elements without stable isotopes take
// the mass number of their longest-lived isotope.
constexpr std::array<Element, highestElement> elements = {{
    {"H", 1.0080},  {"He", 4.0026}, {"Li", 6.9400}, {"Be", 9.0122}, {"B", 10.810},  {"C", 12.011},
    {"N", 14.007},  {"O", 15.999},  {"F", 18.998},  {"Ne", 20.180}, {"Na", 22.990}, {"Mg", 24.305},
    {"Al", 26.982}, {"Si", 28.085}, {"P", 30.974},  {"S", 32.060},  {"Cl", 35.450}, {"Ar", 39.948},
    {"K", 39.098},  {"Ca", 40.078}, {"Sc", 44.956}, {"Ti", 47.867}, {"V", 50.942},  {"Cr", 51.996},
    {"Mn", 54.938}, {"Fe", 55.845}, {"Co", 58.933}, {"Ni", 58.693}, {"Cu", 63.546}, {"Zn", 65.380},
    {"Ga", 69.723}, {"Ge", 72.630}, {"As", 74.922}, {"Se", 78.971}, {"Br", 79.904}, {"Kr", 83.798},
    {"Rb", 85.468}, {"Sr", 87.620}, {"Y", 88.906},  {"Zr", 91.224}, {"Nb", 92.906}, {"Mo", 95.950},
    {"Tc", 98.000}, {"Ru", 101.07}, {"Rh", 102.91}, {"Pd", 106.42}, {"Ag", 107.87}, {"Cd", 112.41},
    {"In", 114.82}, {"Sn", 118.71}, {"Sb", 121.76}, {"Te", 127.60}, {"I", 126.90},  {"Xe", 131.29},
    {"Cs", 132.91}, {"Ba", 137.33}, {"La", 138.91}, {"Ce", 140.12}, {"Pr", 140.91}, {"Nd", 144.24},
    {"Pm", 145.00}, {"Sm", 150.36}, {"Eu", 151.96}, {"Gd", 157.25}, {"Tb", 158.93}, {"Dy", 162.50},
    {"Ho", 164.93}, {"Er", 167.26}, {"Tm", 168.93}, {"Yb", 173.05}, {"Lu", 174.97}, {"Hf", 178.49},
    {"Ta", 180.95}, {"W", 183.84},  {"Re", 186.21}, {"Os", 190.23}, {"Ir", 192.22}, {"Pt", 195.08},
    {"Au", 196.97}, {"Hg", 200.59}, {"Tl", 204.38}, {"Pb", 207.20}, {"Bi", 208.98}, {"Po", 209.00},
    {"At", 210.00}, {"Rn", 222.00}, {"Fr", 223.00}, {"Ra", 226.00}, {"Ac", 227.00}, {"Th", 232.04},
    {"Pa", 231.04}, {"U", 238.03},  {"Np", 237.00}, {"Pu", 244.00}, {"Am", 243.00}, {"Cm", 247.00},
    {"Bk", 247.00}, {"Cf", 251.00},
}};

// The cast matters where char is signed: a byte above 127 would reach std::isdigit as a negative
// number, which is undefined.
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

// Splits the text at the first dot, checks both halves and returns Z, or nullopt for malformed
// text. "92235.80c" gives the number 92235, and 92235 / 1000 = 92.
std::optional<int> zaidElement(std::string_view zaid) {
  const std::size_t dot = zaid.find('.');
  // Without a dot, find returns npos and substr then takes the whole text.
  const std::string_view number = zaid.substr(0, dot);
  // Six digits at most keep the value below 1000000, so the sum built below cannot overflow a
  // long.
  if (number.empty() || number.size() > 6)
    return std::nullopt;
  long value = 0;
  for (char c : number) {
    if (!isDigit(c))
      return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // A dot promises a suffix, so "6000." is refused while "6000" passes.
  if (dot != std::string_view::npos) {
    // The library suffix: one to four letters and digits, "84p", "04p", "80c".
    const std::string_view suffix = zaid.substr(dot + 1);
    if (suffix.empty() || suffix.size() > 4)
      return std::nullopt;
    for (char c : suffix)
      if (!std::isalnum(static_cast<unsigned char>(c)))
        return std::nullopt;
  }
  // Integer division drops the last three digits, the mass number: 26056 and 26000 both give 26,
  // and 104 gives 0, which the range check turns away.
  const long z = value / 1000;
  if (z < lowestElement || z > highestElement)
    return std::nullopt;
  return static_cast<int>(z);
}

// The range check is left to at(): z = 0 wraps to a huge index and throws std::out_of_range, as
// does a z past the table.
double atomicWeight(int z) {
  return elements.at(static_cast<std::size_t>(z - 1)).weight;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view elementSymbol(int z) {
  return elements.at(static_cast<std::size_t>(z - 1)).symbol;
}

} // namespace transport
