#pragma once

// The facts of an MCNP input deck that a dose table needs: where the source
// sits, what it emits, how many histories, and which cells every tally scores
// in, with the organ its "fc" comment card names.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dosetable {

struct DeckTally {
  int number = 0;                // the N of fN: N ending in 4 flux, in 6 energy deposition
  std::string particles;         // after the colon: "p", "n,p"
  std::vector<std::string> bins; // one per bin: "8", "(42 43)", "total"; detectors "1", "2"
  std::string comment;           // the text of its fcN card
  std::string organ;             // what the comment names after " in ", or "tally N"
  long line = 0;                 // line of its fN card
};

struct DeckFacts {
  std::string file;
  double x = 0, y = 0, z = 0; // sdef pos, cm
  std::string particle;       // "photon", "neutron", "electron" or as written
  std::string energy;         // "0.661 MeV" or the spectrum's lines and probabilities
  // The same as numbers: MeV and probabilities (1 for a discrete line); empty
  // when the sdef card gives neither.
  std::vector<double> sourceEnergies, sourceProbabilities;
  long long histories = 0;        // nps
  std::vector<DeckTally> tallies; // in card order
  const DeckTally* tally(int number) const;
};

// Throws FileError naming the file and line of a card that cannot be read, or
// the file when the sdef position or the tallies are missing.
DeckFacts parseDeckFacts(std::string_view text, const std::string& file);
DeckFacts readDeckFacts(const std::string& path);

// The pos of an sdef card's text ("sdef cel 1 par 2 erg 0.661 pos -100 0 -80"),
// nothing when it is no sdef card or has no readable pos.
std::optional<std::array<double, 3>> sdefPosition(std::string_view card);

} // namespace dosetable
