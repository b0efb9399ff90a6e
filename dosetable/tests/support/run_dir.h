#pragma once

// Decks and MCNP outputs of a run in the current directory: the generated
// default deck at other source positions, and outputs of its 28 tallies.

#include "output_text.h"
#include "work_dir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace test_outputs {

inline std::string numberText(int deck) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", deck);
  return text;
}

// The golden default deck with its sdef position moved to (x, y, z).
inline std::string deckAt(const std::string& goldenDir, double x, double y, double z) {
  std::string deck = testing_support::readFile(goldenDir + "/default.i");
  const std::string sdef = "sdef cel 1 par 2 erg    0.661 pos  -100.000     0.000   -80.000";
  char moved[128];
  std::snprintf(moved, sizeof moved, "sdef cel 1 par 2 erg    0.661 pos %9.3f %9.3f %9.3f", x, y,
                z);
  return deck.replace(deck.find(sdef), sdef.size(), moved);
}

// The output's echo of a deck's sdef line, as MCNP lists the input it ran.
inline std::string sdefEcho(double x, double y, double z) {
  char line[160];
  std::snprintf(line, sizeof line,
                "   281-       sdef cel 1 par 2 erg    0.661 pos %9.3f %9.3f %9.3f\n", x, y, z);
  return line;
}

// Deck `number` at (x, y, z) with the output of organTallies(number), which
// echoes the sdef line.
inline void writeRunDeck(const std::string& goldenDir, int number, double x, double y, double z,
                         bool withOutput = true) {
  testing_support::writeFile(numberText(number) + ".i", deckAt(goldenDir, x, y, z));
  if (withOutput)
    testing_support::writeFile(numberText(number) + ".o",
                               outputText(organTallies(static_cast<double>(number)),
                                          Ending::finished, 1000000, sdefEcho(x, y, z)));
}

// The fields of a table line, split by the test itself (a quoted field may
// hold commas), not by the program's reader.
inline std::vector<std::string> csvFields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"')
      quoted = !quoted;
    else if (c == ',' && !quoted)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

} // namespace test_outputs
