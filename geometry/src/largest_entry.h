#pragma once

// Coordinates and coefficients beyond this in magnitude are refused: the
// surveys cut space into boxes down to 0.01 cm (at 1e15 cm some 60 halvings)
// and a double holds 15 to 16 digits, so nothing beyond it is geometry.

#include "geometry/deck_cards.h"

#include <string>

namespace geometry {

constexpr double kLargestEntry = 1e15;

// Throws workdir::FileError at the word's line when `value`, the number it
// gives, is beyond kLargestEntry; `what` names the entry ("surface entry").
void checkLargestEntry(const Word& word, double value, const std::string& file,
                       const std::string& what);

} // namespace geometry
