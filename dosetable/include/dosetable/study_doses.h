#pragma once

// The tissue and effective doses of every deck of a dose table, as a table
// file and as the series the path integration adds up.

#include "dosetable/dose_table.h"
#include "dosetable/effective_dose.h"
#include "dosetable/path_dose.h"

#include <string>
#include <vector>

namespace dosetable {

// A file of the directory: the bare name in the working directory ("."), as
// the diagnostics name it.
std::string inDirectory(const std::string& directory, const std::string& file);

// One per deck in the table, in table order. Each deck's NNNN.i (in
// `deckDirectory`) gives its source particle and energy and, through its
// vol card and densities, the cell masses; a deck whose masses cannot be
// read gets its problem as a note, and tissues that need no mass still get
// their dose.
std::vector<EffectiveDose> tableEffectiveDoses(const DoseTable& table,
                                               const std::string& deckDirectory = ".");

// The decks of the table in table order, each once.
std::vector<int> decksOf(const DoseTable& table);

// Per source particle at each deck of `decks`: every organ's absorbed dose
// (1 sigma: the deposition's relative error), every tissue's equivalent
// dose and the effective dose.
std::vector<PerParticleSeries> perParticleSeries(const DoseTable& table,
                                                 const std::vector<EffectiveDose>& doses,
                                                 const std::vector<int>& decks);

// How long the source stays at each position.
struct PathTiming {
  enum class Kind { dwellFile, fixedSeconds, speed } kind = Kind::fixedSeconds;
  std::string dwellFile; // seconds per deck asked, one per line
  double value = 0;      // seconds at every position, or cm per second
};

// The seconds at each deck asked, in the order asked. At a speed, the
// positions come from the decks' sdef cards; a deck that cannot be read
// is passed over (its neighbours meet across it) and gets none. Throws
// FileError when the dwell file cannot be read or holds another number of
// lines than decks asked.
std::vector<std::optional<double>> stayTimes(const PathTiming& timing,
                                             const std::vector<int>& decksAsked,
                                             const std::string& deckDirectory = ".");

// The dose along the path of the decks in `doses` (those in the table):
// their stays, from `seconds` given per deck asked, times the particles per
// second. Decks asked but not in the table are named in the notes.
PathDose studyPathDose(const DoseTable& table, const std::vector<EffectiveDose>& doses,
                       const std::vector<int>& decksAsked,
                       const std::vector<std::optional<double>>& seconds,
                       double particlesPerSecond);

} // namespace dosetable
