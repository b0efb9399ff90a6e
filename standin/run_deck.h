#pragma once

// What the MCNP stand-in takes from a deck: the source, the history count,
// whether a MCTAL file is asked for, and every tally with its bins.

#include "geometry/vec3.h"

#include <string>
#include <vector>

namespace standin {

struct DeckTally {
  int number = 0;
  int type = 0;                          // 1, 2, 4, 5, 6, 7, 8
  std::string particles;                 // "photons"
  std::vector<std::string> places;       // "8", "(42 43)", "total"; detectors "1", "2"
  std::vector<std::vector<int>> cells;   // of each place: cells, or surfaces for types 1 and 2
  std::vector<geometry::Vec3> detectors; // type 5
  std::vector<double> energies;          // upper bounds of its E card (its own, or E0)
  std::vector<double> times;             // of its T card, shakes
  int line = 0;
};

struct RunDeck {
  std::string title;
  geometry::Vec3 source;                // sdef pos
  double energy = 1;                    // sdef erg, MeV (1 when it is a distribution)
  long long histories = 0;              // nps
  bool mctal = false;                   // the third entry of PRDMP asks for a MCTAL file
  std::vector<std::string> sourceCards; // the sdef card lines as written
  std::vector<DeckTally> tallies;
};

// Throws workdir::FileError naming the line of a card it cannot take.
RunDeck readRunDeck(const std::string& text, const std::string& name);

} // namespace standin
