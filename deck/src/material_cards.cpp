#include "deck/cards.h"

#include "deck/number_format.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace deck {
namespace {

// The tissue materials m2 (air), m3 (soft tissue), m4 (lung) and m5
// (skeleton), one entry per deck line. The neutron variants name nuclides
// (1001, 7014, 8016, ...) where the others name natural elements (1000,
// 7000, 8000, ...).

constexpr const char* kAirNuclides = "m2  7014 0.8 8016 0.2 $air";
constexpr const char* kAirElements = "m2  7000 0.8 8000 0.2 $air";

// The tissues by mass (10.454E-02 is 10.454 % hydrogen), in the lines of the
// atom-fraction decks: these fractions are converted to atom fractions
// before they are written (atomFractionLines).
constexpr const char* kTissueNuclidesByMass[] = {
    "m3  1001 10.454E-02 6000 22.663E-02 7014 2.490E-02 8016 &",
    "    63.525E-02 11023 0.112E-02 12000 0.013E-02 14000 0.030E-02 &",
    "    15031 0.134E-02 16000 0.204E-02 17000 0.133E-02 19000 &",
    "    0.208E-02 20000 0.024E-02 26000 0.005E-02 30000 0.003E-02 &",
    "    37085 0.001E-02 40000 0.001E-02  $soft tissue",
    "m4  1001 10.134E-02 6000 10.238E-02  7014 2.866E-02 8016 &",
    "    75.752E-02 11023 0.184E-02 12000 0.007E-02 14000 0.006E-02 15031 &",
    "    0.080E-02 16000 0.225E-02 17000 0.266E-02 19000 &",
    "    0.194E-02 20000 0.009E-02 26000 0.037E-02 30000 0.001E-02 &",
    "    37085 0.001E-02  $lung",
    "m5  1001 7.337E-02 6000 25.475E-02 7014 3.057E-02 8016 &",
    "    47.893E-02 9019 0.025E-02 11023 0.326E-02 &",
    "    12000 0.112E-02 14000 0.002E-02 &",
    "    15031 5.095E-02 16000 0.173E-02 17000 0.143E-02 19000 &",
    "    0.153E-02 20000 10.190E-02 26000 0.008E-02 30000 0.005E-02 &",
    "    37085 0.002E-02 82000 0.004E-02  $skeleton",
};

constexpr const char* kTissueElementsByMass[] = {
    "m3  1000 10.454E-02 6000 22.663E-02 7000 2.490E-02 8000 &",
    "    63.525E-02 11000 0.112E-02 12000 0.013E-02 14000 0.030E-02 &",
    "    15000 0.134E-02 16000 0.204E-02 17000 0.133E-02 19000 &",
    "    0.208E-02 20000 0.024E-02 26000 0.005E-02 30000 0.003E-02 &",
    "    37000 0.001E-02 40000 0.001E-02  $soft tissue",
    "m4  1000 10.134E-02 6000 10.238E-02  7000 2.866E-02 8000 &",
    "    75.752E-02 11000 0.184E-02 12000 0.007E-02 14000 0.006E-02 15000 &",
    "    0.080E-02 16000 0.225E-02 17000 0.266E-02 19000 &",
    "    0.194E-02 20000 0.009E-02 26000 0.037E-02 30000 0.001E-02 &",
    "    37000 0.001E-02  $lung",
    "m5  1000 7.337E-02 6000 25.475E-02 7000 3.057E-02 8000 &",
    "    47.893E-02 9000 0.025E-02 11000 0.326E-02 &",
    "    12000 0.112E-02 14000 0.002E-02 &",
    "    15000 5.095E-02 16000 0.173E-02 17000 0.143E-02 19000 &",
    "    0.153E-02 20000 10.190E-02 26000 0.008E-02 30000 0.005E-02 &",
    "    37000 0.002E-02 38000 0.003E-02 82000 0.001E-02  $skeleton",
};

// The same tissues as weight fractions: negative, which MCNP reads as
// fractions by mass.
constexpr const char* kTissueNuclidesByWeight[] = {
    "m3  1001 -10.454E-02 6000 -22.663E-02 7014 -2.490E-02 8016 &",
    "    -63.525E-02 11023 -0.112E-02 12000 -0.013E-02 14000 -0.030E-02 &",
    "    15031 -0.134E-02 16000 -0.204E-02 17000 -0.133E-02 19000 &",
    "    -0.208E-02 20000 -0.024E-02 26000 -0.005E-02 30000 -0.003E-02 &",
    "    37085 -0.001E-02 40000 -0.001E-02  $soft tissue",
    "m4  1001 -10.134E-02 6000 -10.238E-02  7014 -2.866E-02 8016 &",
    "    -75.752E-02 11023 -0.184E-02 12000 -0.007E-02 14000 -0.006E-02 15031 &",
    "    -0.080E-02 16000 -0.225E-02 17000 -0.266E-02 19000 &",
    "    -0.194E-02 20000 -0.009E-02 26000 -0.037E-02 30000 -0.001E-02 &",
    "    37085 -0.001E-02  $lung",
    "m5  1001 -7.337E-02 6000 -25.475E-02 7014 -3.057E-02 8016 &",
    "    -47.893E-02 9019 -0.025E-02 11023 -0.326E-02 &",
    "    12000 -0.112E-02 14000 -0.002E-02 &",
    "    15031 -5.095E-02 16000 -0.173E-02 17000 -0.143E-02 19000 &",
    "    -0.153E-02 20000 -10.190E-02 26000 -0.008E-02 30000 -0.005E-02 &",
    "    37085 -0.002E-02 82000 -0.004E-02  $skeleton",
};

constexpr const char* kTissueElementsByWeight[] = {
    "m3  1000 -10.454E-02 6000 -22.663E-02 7000 -2.490E-02 8000 &",
    "    -63.525E-02 11000 -0.112E-02 12000 -0.013E-02 14000 -0.030E-02 &",
    "    15000 -0.134E-02 16000 -0.204E-02 17000 -0.133E-02 19000 &",
    "    -0.208E-02 20000 -0.024E-02 26000 -0.005E-02 30000 -0.003E-02 &",
    "    37000 -0.001E-02 40000 -0.001E-02  $soft tissue",
    "m4  1000 -10.134E-02 6000 -10.238E-02  7000 -2.866E-02 8000 &",
    "    -75.752E-02 11000 -0.184E-02 12000 -0.007E-02 14000 -0.006E-02 15000 &",
    "    -0.080E-02 16000 -0.225E-02 17000 -0.266E-02 19000 &",
    "    -0.194E-02 20000 -0.009E-02 26000 -0.037E-02 30000 -0.001E-02 &",
    "    37000 -0.001E-02  $lung",
    "m5  1000 -7.337E-02 6000 -25.475E-02 7000 -3.057E-02 8000 &",
    "    -47.893E-02 9000 -0.025E-02 11000 -0.326E-02 12000 &",
    "    -0.112E-02 14000 -0.002E-02 &",
    "    15000 -5.095E-02 16000 -0.173E-02 17000 -0.143E-02 19000 &",
    "    -0.153E-02 20000 -10.190E-02 26000 -0.008E-02 30000 -0.005E-02 &",
    "    37000 -0.002E-02 38000 -0.003E-02 82000 -0.001E-02  $skeleton",
};

// Standard atomic weights (g/mol) of the tissues' elements.
struct AtomicWeight {
  int atomicNumber;
  double grams;
};
constexpr AtomicWeight kAtomicWeights[] = {
    {1, 1.008},   {6, 12.011},  {7, 14.007}, {8, 15.999},  {9, 18.998},  {11, 22.990}, {12, 24.305},
    {14, 28.085}, {15, 30.974}, {16, 32.06}, {17, 35.45},  {19, 39.098}, {20, 40.078}, {26, 55.845},
    {30, 65.38},  {37, 85.468}, {38, 87.62}, {40, 91.224}, {82, 207.2},
};

// The element's weight for a material identifier ZZZAAA: a nuclide stands
// for its element here.
double atomicWeight(int identifier) {
  const int atomicNumber = identifier / 1000;
  for (const AtomicWeight& weight : kAtomicWeights) {
    if (weight.atomicNumber == atomicNumber) {
      return weight.grams;
    }
  }
  throw std::logic_error("no atomic weight for identifier " + std::to_string(identifier));
}

// A word of a material line: where it stands in which line.
struct Word {
  std::size_t line, start, length;
};

// The words of the lines' card text (before any "$"), the material name
// "mN" and the continuation mark "&" left out: identifier, fraction,
// identifier, fraction, ...
std::vector<Word> entryWords(const std::vector<std::string>& lines) {
  std::vector<Word> words;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string& line = lines[l];
    const std::size_t end = std::min(line.find('$'), line.size());
    for (std::size_t at = line.find_first_not_of(' '); at < end;) {
      const std::size_t stop = std::min(line.find(' ', at), end);
      const std::string word = line.substr(at, stop - at);
      if (word != "&" && word[0] != 'm') {
        words.push_back({l, at, stop - at});
      }
      at = line.find_first_not_of(' ', stop);
    }
  }
  return words;
}

// A number of the tables, read whatever the C locale.
template <class Number> Number tableNumber(const std::string& text) {
  Number value{};
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// One material's lines with its mass fractions w_i replaced by atom
// fractions: n_i = w_i / A_i, normalised to sum 1, written as %.4E.
std::vector<std::string> atomFractionMaterial(std::vector<std::string> lines) {
  const std::vector<Word> words = entryWords(lines);
  auto text = [&](const Word& w) { return lines[w.line].substr(w.start, w.length); };
  std::vector<double> atoms;
  double total = 0;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    const double massFraction = tableNumber<double>(text(words[i + 1]));
    atoms.push_back(massFraction / atomicWeight(tableNumber<int>(text(words[i]))));
    total += atoms.back();
  }
  // From the last word back, so that the places of the earlier ones hold.
  for (std::size_t k = atoms.size(); k-- > 0;) {
    const Word& fraction = words[2 * k + 1];
    lines[fraction.line].replace(fraction.start, fraction.length,
                                 scientificText(atoms[k] / total, 4));
  }
  return lines;
}

template <std::size_t N>
std::string atomFractionLines(const char* air, const char* const (&tissues)[N]) {
  std::string text = std::string(air) + "\n";
  std::vector<std::string> material;
  for (const char* line : tissues) {
    if (line[0] == 'm' && !material.empty()) {
      for (const std::string& converted : atomFractionMaterial(material)) {
        text += converted + "\n";
      }
      material.clear();
    }
    material.emplace_back(line);
  }
  for (const std::string& converted : atomFractionMaterial(material)) {
    text += converted + "\n";
  }
  return text;
}

template <std::size_t N>
std::string weightFractionLines(const char* air, const char* const (&tissues)[N]) {
  std::string text = std::string(air) + "\n";
  for (const char* line : tissues) {
    text += line;
    text += '\n';
  }
  return text;
}

const std::string& tissueMaterials(MaterialVariant variant) {
  // The same in every deck of a variant: formatted once.
  static const std::string atomNuclides = atomFractionLines(kAirNuclides, kTissueNuclidesByMass);
  static const std::string atomElements = atomFractionLines(kAirElements, kTissueElementsByMass);
  static const std::string weightNuclides =
      weightFractionLines(kAirNuclides, kTissueNuclidesByWeight);
  static const std::string weightElements =
      weightFractionLines(kAirElements, kTissueElementsByWeight);
  switch (variant) {
  case MaterialVariant::atomNuclides:
    return atomNuclides;
  case MaterialVariant::atomElements:
    return atomElements;
  case MaterialVariant::weightNuclides:
    return weightNuclides;
  case MaterialVariant::weightElements:
    break;
  }
  return weightElements;
}

} // namespace

std::string materialCards(const std::string& sourceMaterial, MaterialVariant variant) {
  return "c Material Cards\nm1 " + sourceMaterial + " $source\n" + tissueMaterials(variant);
}

} // namespace deck
