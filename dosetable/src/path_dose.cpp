/*
 * Turns doses per source particle at a row of positions into the dose collected along the path.
 * Dwell times come from a constant speed or from a text with one number per line; integratePath
 * scales each position's dose by source rate and time and adds up each quantity, and the CSV and
 * JSON writers print the result. Index i means the same position in the position list and in each
 * series, and a position without a value keeps its slot as an empty optional.
 */
#include "dosetable/path_dose.h"

#include "cli/text.h"
#include "dosetable/provenance.h"
#include "dosetable/table_files.h"
#include "mcnp/text_fields.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cmath>
#include <cstdio>

namespace dosetable {

namespace {

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

std::string number(double value) {
  // Six significant digits need at most 13 characters, as in -1.23457e-308, so 32 is enough.
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// An empty field marks a missing value, which keeps it apart from a dose of zero.
std::string optionalNumber(const std::optional<double>& value) {
  return value ? number(*value) : "";
}

// More than a factor 2 between two doses; a dose of zero beside one that is
// not differs by more than any factor.
bool differMoreThanTwice(double a, double b) {
  const double low = std::min(a, b), high = std::max(a, b);
  // Both are zero here, given that doses are not negative. A ratio of exactly 2 does not count as
  // more than twice.
  if (high <= 0)
    return false;
  return high > 2 * low;
}

std::string jsonNumber(const std::optional<double>& value) {
  return value ? number(*value) : "null";
}

} // namespace

std::vector<double> secondsAtSpeed(const std::vector<std::array<double, 3>>& positions,
                                   double cmPerSecond) {
  // Half the time of each leg goes to either end. Positions at 0, 10 and 30 cm at 10 cm/s have
  // legs of 1 and 2 s and get 0.5, 1.5 and 1 s, which add up to the travel time. A lone position
  // gets 0 s.
  std::vector<double> seconds(positions.size(), 0.0);
  // Written as i + 1 < size() because size() - 1 would wrap round for an empty list.
  for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
    const double half = distance(positions[i], positions[i + 1]) / 2 / cmPerSecond;
    seconds[i] += half;
    seconds[i + 1] += half;
  }
  return seconds;
}

std::vector<double> parseDwellText(const std::string& text, const std::string& file) {
  std::vector<double> seconds;
  long line = 0;
  std::size_t start = 0;
  // Stops at the text's size, so a final newline does not count as a further, empty line.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string_view content = cli::trimmed(std::string_view(text).substr(start, end - start));
    ++line;
    start = end + 1;
    const std::string shown(content);
    const auto value = mcnp::parseReal(content);
    // NaN and infinity are refused as well, because a single one would spoil the sum over the
    // whole path.
    if (!value || !std::isfinite(*value) || *value < 0)
      throw workdir::FileError(
          file, line, "'" + shown + "' is no number of seconds (one number >= 0 per line)");
    seconds.push_back(*value);
  }
  if (seconds.empty())
    throw workdir::FileError(file, 0, "empty: one line of seconds per deck expected");
  return seconds;
}

std::vector<double> readDwellFile(const std::string& path) {
  return parseDwellText(workdir::readInputFile(path, workdir::kRunListLimit), path);
}

PathDose integratePath(const std::vector<PathPosition>& positions,
                       const std::vector<PerParticleSeries>& series, double particlesPerSecond) {
  PathDose path;
  path.particlesPerSecond = particlesPerSecond;
  path.positions = positions;
  const std::size_t n = positions.size();
  for (const PerParticleSeries& quantity : series) {
    PathSeries out;
    out.kind = quantity.kind;
    out.name = quantity.name;
    out.unit = quantity.unit;
    out.dose.resize(n);
    out.sigma.resize(n);
    out.tooCoarse.assign(n, false);
    double variance = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // A series shorter than the path counts as missing at its end. Missing positions are left
      // out of the total, not estimated, and positionsWithout tells how many there are.
      if (i >= quantity.value.size() || !quantity.value[i]) {
        ++out.positionsWithout;
        continue;
      }
      // Particles per second times seconds is the number of source particles: 1e10 per second for
      // 30 s turns 2e-15 per particle into 6e-4.
      const double scale = particlesPerSecond * positions[i].seconds;
      out.dose[i] = *quantity.value[i] * scale;
      // The sigma list must reach as far as the value list. An empty entry in it counts as zero.
      out.sigma[i] = quantity.sigma[i].value_or(0) * scale;
      out.total += *out.dose[i];
      // Variances add, not sigmas, which takes the positions' errors as independent: sigmas 3 and
      // 4 give 5.
      variance += *out.sigma[i] * *out.sigma[i];
    }
    out.totalSigma = std::sqrt(variance);
    // The flag compares the doses per source particle: a long stay beside a
    // short one is no sign of a coarse path.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // A gap is not bridged: the positions on either side of a missing value are not compared
      // with each other.
      if (i + 1 >= quantity.value.size() || !quantity.value[i] || !quantity.value[i + 1])
        continue;
      if (differMoreThanTwice(*quantity.value[i], *quantity.value[i + 1]))
        out.tooCoarse[i] = out.tooCoarse[i + 1] = true;
    }
    path.series.push_back(std::move(out));
  }
  return path;
}

std::string pathProvenance(const PathDose& path) {
  std::vector<std::pair<int, std::string>> producers;
  for (const PathPosition& p : path.positions)
    producers.emplace_back(p.deck, p.producer);
  return provenanceOf(producers);
}

std::string pathDoseCsv(const PathDose& path) {
  // One row per position and quantity, then one total row per quantity, all with the same twelve
  // columns. In a total row x, y and z stay blank, and the flag column holds the count of
  // positions without a value.
  std::string text = "deck,x_cm,y_cm,z_cm,seconds,kind,name,unit,dose,dose_sigma,flag,producer\n";
  for (std::size_t i = 0; i < path.positions.size(); ++i) {
    const PathPosition& p = path.positions[i];
    for (const PathSeries& s : path.series) {
      text += std::to_string(p.deck) + "," + number(p.x) + "," + number(p.y) + "," + number(p.z) +
              "," + number(p.seconds) + "," + csvField(s.kind) + "," + csvField(s.name) + "," +
              s.unit + "," + optionalNumber(s.dose[i]) + "," + optionalNumber(s.sigma[i]) + "," +
              (s.tooCoarse[i] ? kTooCoarse : "") + "," + csvField(p.producer) + "\n";
    }
  }
  double seconds = 0;
  for (const PathPosition& p : path.positions)
    seconds += p.seconds;
  const std::string provenance = csvField(pathProvenance(path));
  for (const PathSeries& s : path.series) {
    const std::string flag = s.positionsWithout > 0
                                 ? std::to_string(s.positionsWithout) + " positions without a value"
                                 : "";
    text += "total,,,," + number(seconds) + "," + csvField(s.kind) + "," + csvField(s.name) + "," +
            s.unit + "," + number(s.total) + "," + number(s.totalSigma) + "," + csvField(flag) +
            "," + provenance + "\n";
  }
  return text;
}

std::string pathDoseJson(const PathDose& path) {
  std::string text = "{\"producer\": " + jsonString(pathProvenance(path)) +
                     ",\n \"particles_per_second\": " + number(path.particlesPerSecond) +
                     ",\n \"positions\": [";
  for (std::size_t i = 0; i < path.positions.size(); ++i) {
    const PathPosition& p = path.positions[i];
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
    // Missing doses are written as null, so the array keeps one entry per position and lines up
    // with "positions".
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
