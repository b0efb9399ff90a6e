#pragma once

// The source sphere of a deck: the sphere that bounds its source cell.

#include "render/picture.h"

#include "geometry/model.h"

#include <stdexcept>

namespace render {

// A deck whose source cell is not the inside of one sphere; what() names
// the deck (and line).
class SourceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The source cell is the one the sdef card names ("cel"), cell 1 when it
// names none; its region must be the negative side of one sphere (s, so,
// sx, sy or sz).
SourceMark sourceSphereOf(const geometry::Model& deck);

} // namespace render
