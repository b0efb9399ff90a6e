#pragma once

// Small hand-written decks for the tests.

#include "geometry/deck_reader.h"

#include <string>

namespace geometry_testing {

// A deck of the given cell, surface and data blocks (each given as lines
// ending in "\n").
inline std::string deckText(const std::string& cells, const std::string& surfaces,
                            const std::string& data = "") {
  return "test deck\n" + cells + "\n" + surfaces + "\n" + data;
}

inline geometry::Model smallDeck(const std::string& cells, const std::string& surfaces,
                                 const std::string& data = "") {
  return geometry::parseDeck(deckText(cells, surfaces, data), "small.i");
}

} // namespace geometry_testing
