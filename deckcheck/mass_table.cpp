#include "mass_table.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace deckcheck {
namespace {

// Cells lighter than this (g/cm3) are not tissue: the air around the body.
constexpr double kLeastTissueDensity = 0.1;

// A note is written for organs whose mass differs from the reference by
// more than this fraction.
constexpr double kNotedDifference = 0.10;

// A cell of the phantom, known by its number and its card's comment.
struct PhantomCell {
  int number;
  const char* comment;
};

// An organ of the phantom with its reference mass in ICRP Publication 89
// (Table 2.8, adult male) and, where the model's mass differs by more than
// 10 %, why.
struct ReferenceOrgan {
  const char* organ;
  std::vector<PhantomCell> cells;
  double grams;
  const char* why;
};

const std::vector<ReferenceOrgan>& referenceOrgans() {
  static const std::vector<ReferenceOrgan> organs = {
      {"skin", {{7, "skin"}}, 3300, ""},
      {"lungs",
       {{8, "right lung"}, {9, "left lung"}},
       1200,
       "the stylised lungs, of the model's own size and its lung density of 0.30 g/cm3"},
      {"liver", {{10, "liver"}}, 1800, ""},
      {"stomach wall", {{11, "stomach"}}, 150, ""},
      {"stomach contents", {{12, "contents"}}, 250, ""},
      {"urinary bladder wall", {{13, "urinary bladder"}}, 50, ""},
      {"testes", {{15, "testes"}}, 35, "the model's own testes, two ellipsoids of its own size"},
      {"brain", {{17, "brain"}}, 1450, ""},
      {"oesophagus",
       {{18, "esophagus:thoracic+abdom"}},
       40,
       "the model's oesophagus, a tube of its own dimensions"},
      {"skeleton",
       {{21, "leg bones"},
        {24, "arm bones"},
        {25, "clavicles"},
        {26, "scapulae"},
        {28, "pelvis"},
        {29, "rib cage"},
        {41, "spine"},
        {42, "skull-cranium"},
        {43, "facial-skeleton"}},
       10500,
       ""},
      {"thyroid",
       {{44, "thyroid"}},
       20,
       "the two lobes are clipped by the neck: only what lies inside it is thyroid"},
      {"kidneys", {{45, "kidneys"}}, 310, ""},
      {"pancreas",
       {{47, "pancreas"}},
       140,
       "the stylised pancreas, part of an ellipsoid of the model's own dimensions"},
      {"spleen",
       {{48, "spleen"}},
       150,
       "the stylised spleen, an ellipsoid of the model's own size"},
      {"thymus", {{49, "thymus"}}, 25, "the stylised thymus, an ellipsoid of the model's own size"},
      {"adrenals",
       {{50, "adrenals"}},
       14,
       "the stylised adrenals, two half-ellipsoids of the model's own size"},
      {"gall bladder wall",
       {{52, "gall-bladder"}},
       8,
       "the model's gall-bladder wall, a shell of its own dimensions"},
      {"gall bladder contents", {{53, "gall-bladder-contents"}}, 58, ""},
      {"heart wall",
       {{54, "heart-left-ventricle"},
        {56, "right-ventricle"},
        {58, "left atrium-part 1 and 2"},
        {60, "right atrium"}},
       330,
       ""},
      {"blood in the heart",
       {{55, "heart-left ventricle-con"},
        {57, "right ventricle-contents"},
        {59, "contents of the left atr"},
        {61, "contents-right atrium"}},
       510,
       "the model's heart chambers, of its own dimensions"},
      {"small intestine, wall and contents", {{62, "small intestine"}}, 1000, ""},
  };
  return organs;
}

// ICRP 89's whole adult male.
constexpr double kReferenceBody = 73000;

// A measured quantity and its standard deviation.
struct Measured {
  double value = 0, sigma = 0;
};

Measured sum(const std::vector<Measured>& parts) {
  Measured total;
  double variance = 0;
  for (const Measured& part : parts) {
    total.value += part.value;
    variance += part.sigma * part.sigma;
  }
  total.sigma = std::sqrt(variance);
  return total;
}

std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value == 0 ? 0.0 : value);
  return text;
}

// "152.01 ± 0.20": the deviation to two significant digits, the value to the
// same decimals.
std::string withSigma(const Measured& m) {
  const int decimals =
      m.sigma > 0 ? std::max(0, 1 - static_cast<int>(std::floor(std::log10(m.sigma)))) : 0;
  char text[96];
  std::snprintf(text, sizeof text, "%.*f ± %.*f", decimals, m.value, decimals, m.sigma);
  return text;
}

std::string difference(double mass, double reference) {
  return formatted("%+.0f %%", 100 * (mass - reference) / reference);
}

std::string row(const std::vector<std::string>& fields) {
  std::string text = "|";
  for (const std::string& field : fields)
    text += " " + field + " |";
  return text + "\n";
}

// The tissue cells of the deck, by number: mass density, volume and mass.
struct TissueCell {
  const geometry::Cell* cell;
  Measured volume, mass;
};

} // namespace

std::string massTable(const geometry::Model& model, const geometry::CheckReport& report) {
  const int sourceCell = model.source && model.source->cell ? *model.source->cell : 1;
  std::map<int, TissueCell> tissue;
  for (const geometry::CellVolume& v : report.volumes) {
    const geometry::Cell& cell = model.cells[model.cellIndex(v.cell)];
    if (cell.number == sourceCell || cell.material == 0 || -cell.density < kLeastTissueDensity)
      continue;
    const double density = -cell.density;
    tissue[cell.number] = {&cell, {v.volume, v.sigma}, {v.mass, density * v.sigma}};
  }

  // Which organ each tissue cell belongs to, when the deck has all its cells.
  std::map<int, const ReferenceOrgan*> organOf, lastCellOf;
  for (const ReferenceOrgan& organ : referenceOrgans()) {
    bool whole = true;
    for (const PhantomCell& c : organ.cells) {
      const auto found = tissue.find(c.number);
      whole = whole && found != tissue.end() && found->second.cell->comment == c.comment;
    }
    if (!whole)
      continue;
    for (const PhantomCell& c : organ.cells)
      organOf[c.number] = &organ;
    lastCellOf[organ.cells.back().number] = &organ;
  }

  std::string text = "Masses of the tissue cells of " + report.deck +
                     " (volumes measured by the engine, densities of the cell cards):\n\n";
  text += row({"cell", "comment", "density (g/cm3)", "volume (cm3)", "mass (g)", "ICRP 89 organ",
               "adult male (g)", "difference"});
  text += "|---:|---|---:|---:|---:|---|---:|---:|\n";
  std::vector<std::string> notes;
  auto reference = [&](const ReferenceOrgan& organ, const Measured& mass) {
    const double relative = (mass.value - organ.grams) / organ.grams;
    if (std::abs(relative) > kNotedDifference)
      notes.push_back("- " + std::string(organ.organ) + " (" + difference(mass.value, organ.grams) +
                      "): " + (*organ.why ? organ.why : "not explained here") + ".\n");
    return std::vector<std::string>{organ.organ, formatted("%.0f", organ.grams),
                                    difference(mass.value, organ.grams)};
  };
  std::vector<Measured> bodyVolume, bodyMass;
  for (const auto& [number, t] : tissue) {
    bodyVolume.push_back(t.volume);
    bodyMass.push_back(t.mass);
    const auto organ = organOf.find(number);
    const bool alone = organ != organOf.end() && organ->second->cells.size() == 1;
    std::vector<std::string> fields = {std::to_string(number), t.cell->comment,
                                       formatted("%.2f", -t.cell->density), withSigma(t.volume),
                                       withSigma(t.mass)};
    std::vector<std::string> tail =
        alone ? reference(*organ->second, t.mass) : std::vector<std::string>{"", "", ""};
    fields.insert(fields.end(), tail.begin(), tail.end());
    text += row(fields);
    const auto last = lastCellOf.find(number);
    if (last != lastCellOf.end() && last->second->cells.size() > 1) {
      const ReferenceOrgan& whole = *last->second;
      std::vector<Measured> volumes, masses;
      std::string cells;
      for (const PhantomCell& c : whole.cells) {
        volumes.push_back(tissue[c.number].volume);
        masses.push_back(tissue[c.number].mass);
        cells += (cells.empty() ? "" : ", ") + std::to_string(c.number);
      }
      const Measured mass = sum(masses);
      std::vector<std::string> organRow = {cells, "", "", withSigma(sum(volumes)), withSigma(mass)};
      const std::vector<std::string> ref = reference(whole, mass);
      organRow.insert(organRow.end(), ref.begin(), ref.end());
      text += row(organRow);
    }
  }
  const Measured body = sum(bodyMass);
  text += row({"all", "", "", withSigma(sum(bodyVolume)), withSigma(body),
               organOf.empty() ? "" : "whole body",
               organOf.empty() ? "" : formatted("%.0f", kReferenceBody),
               organOf.empty() ? "" : difference(body.value, kReferenceBody)});
  if (!notes.empty()) {
    text += "\nOrgans whose mass differs from the reference by more than 10 %:\n\n";
    for (const std::string& note : notes)
      text += note;
  }
  return text;
}

} // namespace deckcheck
