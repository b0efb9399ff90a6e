/*
 * Sums the dose received along a path from the dose per source particle at each position and the
 * seconds spent there. The seconds can be worked out from a speed by secondsAtSpeed or read as one
 * number per line by parseDwellText; integratePath finds them in the positions it is given. It
 * scales each value by particles per second and seconds, adds up dose and variance, and flags
 * neighbours that differ too much. Unusable dwell text and overflowing sums end in a
 * workdir::FileError.
 */
#include "dosetable/path_dose.h"

#include "cli/shown_text.h"
#include "cli/text.h"
#include "dosetable/physical_ranges.h"
#include "dosetable/provenance.h"
#include "dosetable/table_files.h"
#include "mcnp/text_fields.h"
#include "workdir/csv_table.h"
#include "workdir/deck_numbers.h"
#include "workdir/file_error.h"
#include "workdir/input_file.h"

#include <cmath>
#include <cstdio>

namespace dosetable {

namespace {

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

// More than a factor 2 between two doses; a dose of zero beside one that is
// not differs by more than any factor.
bool differMoreThanTwice(double a, double b) {
  const double low = std::min(a, b), high = std::max(a, b);
  // Covers two zero doses. The comparison below is strict: 1 and 2 do not count as differing, 1
  // and 2.1 do.
  if (high <= 0)
    return false;
  return high > 2 * low;
}

} // namespace

// Splits the time of each leg evenly between its two ends, so the seconds add up to the whole
// travel time. Positions at 0, 10 and 30 cm at 5 cm/s have legs of 2 and 4 s and get 1, 3 and 2 s.
// A single position gets 0. The speed must be positive.
std::vector<double> secondsAtSpeed(const std::vector<std::array<double, 3>>& positions,
                                   double cmPerSecond) {
  std::vector<double> seconds(positions.size(), 0.0);
  // Written as i + 1 < size because size - 1 would wrap around for an empty list.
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
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string_view content = cli::trimmed(std::string_view(text).substr(start, end - start));
    ++line;
    // A newline at the end of the text starts no further line: "3\n4\n" gives two values.
    start = end + 1;
    const auto value = mcnp::parseReal(content);
    if (!value || !std::isfinite(*value) || *value < 0)
      throw workdir::FileError(
          file, line, cli::quoted(content) + " is no number of seconds (one number >= 0 per line)");
    if (const std::string problem = dwellEntryProblem(*value); !problem.empty())
      throw workdir::FileError(file, line, cli::quoted(content) + ": " + problem);
    seconds.push_back(*value);
  }
  // Reached only for a text of length zero, since each line either adds a value or throws.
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
      // A position without a value keeps an empty dose and is counted; the total then covers only
      // the other positions.
      if (i >= quantity.value.size() || !quantity.value[i]) {
        ++out.positionsWithout;
        continue;
      }
      // 2e-12 per particle at 1e9 particles per second for 30 s gives 0.06.
      const double scale = particlesPerSecond * positions[i].seconds;
      out.dose[i] = *quantity.value[i] * scale;
      out.sigma[i] = quantity.sigma[i].value_or(0) * scale;
      out.total += *out.dose[i];
      variance += *out.sigma[i] * *out.sigma[i];
      // Tested after each addition, so the message names the deck at which the sum left the range.
      // The variance needs its own test because squares overflow sooner than the doses.
      if (!std::isfinite(out.total) || !std::isfinite(variance))
        throw workdir::FileError(workdir::outputName(positions[i].deck), 0,
                                 "the " + quantity.kind + " of " + quantity.name + ", " +
                                     cli::formatted("%.6g", *quantity.value[i]) + " " +
                                     quantity.unit + " per source particle, times " +
                                     cli::formatted("%.6g", particlesPerSecond) +
                                     " particles per second and " +
                                     cli::formatted("%.6g", positions[i].seconds) +
                                     " s, is beyond the range of a double");
    }
    out.totalSigma = std::sqrt(variance);
    // The flag compares the doses per source particle: a long stay beside a
    // short one is no sign of a coarse path.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // A position without a value breaks the chain: its two neighbours are not compared with each
      // other.
      if (i + 1 >= quantity.value.size() || !quantity.value[i] || !quantity.value[i + 1])
        continue;
      // Both ends of the step are flagged. Values of 1, 1.5 and 4 flag the second and third
      // position.
      if (differMoreThanTwice(*quantity.value[i], *quantity.value[i + 1]))
        out.tooCoarse[i] = out.tooCoarse[i + 1] = true;
    }
    path.series.push_back(std::move(out));
  }
  return path;
}

std::string pathProvenance(const PathDose& path) {
  std::vector<std::pair<int, std::string>> producers;
  // Positions that gave no dose are listed as well.
  for (const PathPosition& p : path.positions)
    producers.emplace_back(p.deck, p.producer);
  return provenanceOf(producers);
}

} // namespace dosetable
