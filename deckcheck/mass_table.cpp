/*
 * Turns the measured cell volumes of a check report into one Markdown string. Tissue cells are
 * first gathered in a map ordered by cell number, then matched against the reference organs, and
 * only then are rows written, because a row must know whether its organ is complete in the deck.
 * An organ of one cell is compared on that cell's own row, an organ of several on an extra row of
 * sums. Notes are collected while the rows are written and follow the table.
 */
#include "mass_table.h"

#include "cli/text.h"
#include "deck/phantom.h"
#include "deck/reference_organs.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace deckcheck {
namespace {

using deck::PhantomCell;
using deck::ReferenceOrgan;

// Cells lighter than this (g/cm3) are not tissue: the air around the body.
constexpr double kLeastTissueDensity = 0.1;

// A note is written for organs whose mass differs from the reference by
// more than this fraction.
constexpr double kNotedDifference = 0.10;

// A measured quantity and its standard deviation.
struct Measured {
  // sigma is absolute, in the unit of value, not a fraction of it.
  double value = 0, sigma = 0;
};

// Sigmas add in quadrature, as for independent parts: 0.3 and 0.4 give 0.5, not 0.7. An empty list
// gives 0 with sigma 0.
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

// A value written by the format; a zero is written without a sign.
std::string shown(const char* format, double value) {
  return cli::formatted(format, value == 0 ? 0.0 : value);
}

// "152.01 ± 0.20": the deviation to two significant digits, the value to the
// same decimals.
std::string withSigma(const Measured& m) {
  // A sigma of 0.20 has floor(log10) = -1, so 2 decimals; 3.4 gives 1; 250 would give -1 and is
  // held at 0. A sigma of 0 has no logarithm and takes 0 decimals.
  const int decimals =
      m.sigma > 0 ? std::max(0, 1 - static_cast<int>(std::floor(std::log10(m.sigma)))) : 0;
  char text[96];
  std::snprintf(text, sizeof text, "%.*f ± %.*f", decimals, m.value, decimals, m.sigma);
  return text;
}

// Percent of the reference, which must not be zero: 165 against 150 gives "+10 %".
std::string difference(double mass, double reference) {
  return shown("%+.0f %%", 100 * (mass - reference) / reference);
}

// An empty field still gets its bars, so callers pass "" to keep all eight columns.
std::string row(const std::vector<std::string>& fields) {
  std::string text = "|";
  for (const std::string& field : fields)
    text += " " + field + " |";
  return text + "\n";
}

// The tissue cells of the deck, by number: mass density, volume and mass.
struct TissueCell {
  // Points into model.cells, so it is valid only as long as the model is.
  const geometry::Cell* cell;
  Measured volume, mass;
};

} // namespace

std::string massTable(const geometry::Model& model, const geometry::CheckReport& report) {
  const int sourceCell =
      model.source && model.source->cell ? *model.source->cell : deck::kSourceCell;
  std::map<int, TissueCell> tissue;
  for (const geometry::CellVolume& v : report.volumes) {
    const geometry::Cell& cell = model.cells[model.cellIndex(v.cell)];
    // A negative density on a cell card is in g/cm3, hence the minus; a positive one negates to
    // below the limit and is skipped, as is void (material 0).
    if (cell.number == sourceCell || cell.material == 0 || -cell.density < kLeastTissueDensity)
      continue;
    const double density = -cell.density;
    // The density counts as exact: a sigma of 0.2 cm3 at 1.05 g/cm3 becomes 0.21 g.
    tissue[cell.number] = {&cell, {v.volume, v.sigma}, {v.mass, density * v.sigma}};
  }

  // Which organ each tissue cell belongs to, when the deck has all its cells.
  std::map<int, const ReferenceOrgan*> organOf, lastCellOf;
  for (const ReferenceOrgan& organ : deck::referenceOrgans()) {
    bool whole = true;
    for (const PhantomCell& c : organ.cells) {
      const auto found = tissue.find(c.number);
      // The comment must match too, so a deck that uses the same numbers for other cells is not
      // taken for the phantom.
      whole = whole && found != tissue.end() && found->second.cell->comment == c.comment;
    }
    if (!whole)
      continue;
    for (const PhantomCell& c : organ.cells)
      organOf[c.number] = &organ;
    // The last cell in the organ's own list, which must not be empty; the row of sums is written
    // when the table reaches this number.
    lastCellOf[organ.cells.back().number] = &organ;
  }

  std::string text = "Masses of the tissue cells of " + report.deck +
                     " (volumes measured by the engine, densities of the cell cards):\n\n";
  text += row({"cell", "comment", "density (g/cm3)", "volume (cm3)", "mass (g)", "ICRP 89 organ",
               "adult male (g)", "difference"});
  text += "|---:|---|---:|---:|---:|---|---:|---:|\n";
  std::vector<std::string> notes;
  // Also adds the note, so it must run once per organ. The limit is tested before rounding: 10.4 %
  // shows as "+10 %" and is still noted.
  auto reference = [&](const ReferenceOrgan& organ, const Measured& mass) {
    const double relative = (mass.value - organ.grams) / organ.grams;
    if (std::abs(relative) > kNotedDifference)
      notes.push_back("- " + std::string(organ.organ) + " (" + difference(mass.value, organ.grams) +
                      "): " + (*organ.why ? organ.why : "not explained here") + ".\n");
    return std::vector<std::string>{organ.organ, shown("%.0f", organ.grams),
                                    difference(mass.value, organ.grams)};
  };
  std::vector<Measured> bodyVolume, bodyMass;
  for (const auto& [number, t] : tissue) {
    bodyVolume.push_back(t.volume);
    bodyMass.push_back(t.mass);
    const auto organ = organOf.find(number);
    const bool alone = organ != organOf.end() && organ->second->cells.size() == 1;
    std::vector<std::string> fields = {std::to_string(number), t.cell->comment,
                                       shown("%.2f", -t.cell->density), withSigma(t.volume),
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
        // The lookup cannot insert into the map being walked, because only organs with all their
        // cells in it are in lastCellOf.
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
  // The sums run over the single cells, so organ rows are not counted twice. With no organ
  // matched, the body is not compared with the reference.
  text += row({"all", "", "", withSigma(sum(bodyVolume)), withSigma(body),
               organOf.empty() ? "" : "whole body",
               organOf.empty() ? "" : shown("%.0f", deck::kReferenceBodyGrams),
               organOf.empty() ? "" : difference(body.value, deck::kReferenceBodyGrams)});
  if (!notes.empty()) {
    text += "\nOrgans whose mass differs from the reference by more than 10 %:\n\n";
    for (const std::string& note : notes)
      text += note;
  }
  return text;
}

} // namespace deckcheck
