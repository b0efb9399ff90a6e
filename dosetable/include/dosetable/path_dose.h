#pragma once

// The dose a person receives while the source moves along its path: the
// dose per source particle at each position times the source's particles
// per second and the seconds it stays there, summed over the path.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace dosetable {

// The seconds at each position when the source moves at `cmPerSecond`:
// each position holds the time to cover half the distance to each of its
// neighbours (the ends have one neighbour).
std::vector<double> secondsAtSpeed(const std::vector<std::array<double, 3>>& positions,
                                   double cmPerSecond);

// A dwell file: the seconds at each position, one number per line (blank
// lines and text after the number are not allowed). Throws FileError
// naming the file and line of a line that is no number of seconds >= 0.
std::vector<double> parseDwellText(const std::string& text, const std::string& file);
std::vector<double> readDwellFile(const std::string& path);

// One quantity at every position, per source particle: an organ's absorbed
// dose (Gy), a tissue's equivalent dose or the effective dose (Sv).
struct PerParticleSeries {
  std::string kind; // "absorbed dose", "equivalent dose", the effective dose's name
  std::string name; // the organ or tissue
  std::string unit; // "Gy" or "Sv"
  std::vector<std::optional<double>> value, sigma; // one per position; none: not scored there
};

struct PathSeries {
  std::string kind, name, unit;
  std::vector<std::optional<double>> dose, sigma; // received during each stay
  std::vector<bool> tooCoarse; // a neighbour's dose differs by more than a factor 2
  double total = 0, totalSigma = 0;
  int positionsWithout = 0; // positions without a value, left out of the total
};

struct PathPosition {
  int deck = 0;
  double x = 0, y = 0, z = 0;
  double seconds = 0;
  std::string producer; // what produced the numbers of the position's deck
};

struct PathDose {
  double particlesPerSecond = 0;
  std::vector<PathPosition> positions;
  std::vector<PathSeries> series;
  std::vector<std::string> notes;
};

// The text of the coarse-path flag.
constexpr const char* kTooCoarse = "path too coarse here";

// Dose during each stay = value × particles per second × seconds, its 1
// sigma the value's sigma scaled alike; the totals add the stays, their
// sigmas in quadrature (the positions are independent runs).
PathDose integratePath(const std::vector<PathPosition>& positions,
                       const std::vector<PerParticleSeries>& series, double particlesPerSecond);

// What produced the numbers of the path: one producer, or "mixed sources:"
// with each producer's decks.
std::string pathProvenance(const PathDose& path);

// path_dose.csv: one row per position and quantity, then one total row per
// quantity (deck "total", its producer the whole path's).
std::string pathDoseCsv(const PathDose& path);
// The same as a JSON object.
std::string pathDoseJson(const PathDose& path);

} // namespace dosetable
