/*
 * Writes the doses along a path as CSV or JSON. The CSV has one line per position and quantity,
 * then one total line per quantity. The JSON lists the positions once and gives each quantity
 * arrays whose entries follow the order of those positions. Totals and their sigmas come ready in
 * the series; only the summed seconds are worked out here.
 */
#include "dosetable/table_files.h"

#include "cli/text.h"
#include "workdir/csv_table.h"

#include <cstdio>

namespace dosetable {

namespace {

// Six significant digits, in whichever of the plain or exponent forms suits the size: 12.5 stays
// 12.5 and 1234567 becomes 1.23457e+06.
std::string number(double value) {
  return cli::formatted("%.6g", value);
}

std::string optionalNumber(const std::optional<double>& value) {
  return value ? number(*value) : "";
}

// Missing doses become null and keep their place, so the later entries of an array still match
// their positions.
std::string jsonNumber(const std::optional<double>& value) {
  return value ? number(*value) : "null";
}

} // namespace

std::string pathDoseCsv(const PathDose& path) {
  std::string text = "deck,x_cm,y_cm,z_cm,seconds,kind,name,unit,dose,dose_sigma,flag,producer\n";
  for (std::size_t i = 0; i < path.positions.size(); ++i) {
    const PathPosition& p = path.positions[i];
    // dose, sigma and tooCoarse are read by position index without a check, so each must have at
    // least as many entries as path.positions.
    for (const PathSeries& s : path.series) {
      text += std::to_string(p.deck) + "," + number(p.x) + "," + number(p.y) + "," + number(p.z) +
              "," + number(p.seconds) + "," + workdir::csvField(s.kind) + "," +
              workdir::csvField(s.name) + "," + s.unit + "," + optionalNumber(s.dose[i]) + "," +
              optionalNumber(s.sigma[i]) + "," + (s.tooCoarse[i] ? kTooCoarse : "") + "," +
              workdir::csvField(p.producer) + "\n";
    }
  }
  // The time of the whole path, including positions where a series has no dose. Each total line
  // repeats it.
  double seconds = 0;
  for (const PathPosition& p : path.positions)
    seconds += p.seconds;
  // Already quoted for CSV here, so the total lines add it as it stands; quoting it again would
  // double its quotes.
  const std::string provenance = workdir::csvField(pathProvenance(path));
  for (const PathSeries& s : path.series) {
    // In total lines the flag column holds a count, such as "2 positions without a value", where
    // position lines hold kTooCoarse. It is blank when no position lacks a value.
    const std::string flag = s.positionsWithout > 0
                                 ? std::to_string(s.positionsWithout) + " positions without a value"
                                 : "";
    // The word total takes the deck column, and the commas after it leave x, y and z blank, so the
    // seconds land in the fifth column.
    text += "total,,,," + number(seconds) + "," + workdir::csvField(s.kind) + "," +
            workdir::csvField(s.name) + "," + s.unit + "," + number(s.total) + "," +
            number(s.totalSigma) + "," + workdir::csvField(flag) + "," + provenance + "\n";
  }
  return text;
}

std::string pathDoseJson(const PathDose& path) {
  std::string text = "{\"producer\": " + jsonString(pathProvenance(path)) +
                     ",\n \"particles_per_second\": " + number(path.particlesPerSecond) +
                     ",\n \"positions\": [";
  for (std::size_t i = 0; i < path.positions.size(); ++i) {
    const PathPosition& p = path.positions[i];
    // The std::string around the separator is needed because two character pointers cannot be
    // added.
    text += std::string(i ? "," : "") + "\n  {\"deck\": " + std::to_string(p.deck) +
            ", \"x_cm\": " + number(p.x) + ", \"y_cm\": " + number(p.y) +
            ", \"z_cm\": " + number(p.z) + ", \"seconds\": " + number(p.seconds) +
            ", \"producer\": " + jsonString(p.producer) + "}";
  }
  text += "],\n \"quantities\": [";
  for (std::size_t k = 0; k < path.series.size(); ++k) {
    const PathSeries& s = path.series[k];
    text += std::string(k ? "," : "") + "\n  {\"kind\": " + jsonString(s.kind) +
            ", \"name\": " + jsonString(s.name) + ", \"unit\": " + jsonString(s.unit) +
            ", \"total\": " + number(s.total) + ", \"total_sigma\": " + number(s.totalSigma) +
            ", \"positions_without_value\": " + std::to_string(s.positionsWithout) +
            ",\n   \"dose\": [";
    // Each array runs over its own length, so they line up with the positions only if the series
    // was filled with one entry per position.
    for (std::size_t i = 0; i < s.dose.size(); ++i)
      text += std::string(i ? ", " : "") + jsonNumber(s.dose[i]);
    text += "], \"sigma\": [";
    for (std::size_t i = 0; i < s.sigma.size(); ++i)
      text += std::string(i ? ", " : "") + jsonNumber(s.sigma[i]);
    text += "], \"too_coarse\": [";
    for (std::size_t i = 0; i < s.tooCoarse.size(); ++i)
      text += std::string(i ? ", " : "") + (s.tooCoarse[i] ? "true" : "false");
    text += "]}";
  }
  text += "],\n \"notes\": [";
  for (std::size_t i = 0; i < path.notes.size(); ++i)
    text += std::string(i ? ", " : "") + jsonString(path.notes[i]);
  return text + "]}\n";
}

} // namespace dosetable
