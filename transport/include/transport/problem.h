#pragma once

// A photon problem as a deck defines it, read once and then shared by every
// thread of the run: the geometry, each cell's material as a cross-section
// table, which cells end tracks (importance 0), the source, the tallies and
// the run controls (nps, rand seed= and hist=, prdmp's MCTAL request).

#include "geometry/data_cards.h"
#include "geometry/model.h"
#include "transport/cross_sections.h"
#include "transport/source.h"
#include "transport/tallies.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace transport {

struct Problem {
  std::string file; // the deck's name as given
  std::string title;
  geometry::Model model;
  geometry::DataCards cards;
  // Per cell (index into model.cells): its table in `tables` (-1: void),
  // its mass density (g/cm3, 0 for void) and whether it ends a track.
  std::vector<int> cellTable;
  std::vector<double> cellDensity;
  std::vector<char> cellKills;
  std::vector<std::unique_ptr<CrossSectionTable>> tables;
  std::unique_ptr<Source> source;
  std::unique_ptr<Tallies> tallies;
  long long histories = 0; // nps
  std::uint64_t seed = RandomStream::defaultSeed;
  long long firstHistory = 1;           // rand hist=
  bool mctal = false;                   // prdmp's third entry asks for a MCTAL file
  std::vector<std::string> sourceLines; // the sdef, si and sp card lines as written
  std::string deckText;                 // the whole deck, which the output echoes
};

// Reads the deck at `path`, named `file` in messages. Throws
// workdir::FileError naming the deck and the line
// of anything that cannot be read or is not supported.
Problem readProblem(const std::string& path, const std::string& file);
Problem parseProblem(const std::string& text, const std::string& file);

} // namespace transport
