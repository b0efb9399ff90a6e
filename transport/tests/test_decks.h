#pragma once

// Small photon decks for the transport's tests: a title, the cell and
// surface cards, and the data cards, with the blank lines between blocks.

#include "transport/problem.h"

#include <string>

namespace transport::testing {

inline std::string deckText(const std::string& cells, const std::string& surfaces,
                            const std::string& data) {
  return "test deck\n" + cells + "\n" + surfaces + "\n" + data;
}

// A point source at the origin inside a sphere of radius 100 of void, the
// world outside it of importance 0.
inline std::string voidDeck(const std::string& data) {
  return deckText("1 0 -1 imp:p=1\n2 0 1 imp:p=0\n", "1 so 100\n", "mode p\n" + data);
}

inline Problem problemOf(const std::string& text) {
  return parseProblem(text, "test.i");
}

} // namespace transport::testing
