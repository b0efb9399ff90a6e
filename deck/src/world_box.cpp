/*
 * Builds a cube centred on the origin whose half side is 451 plus the source radius.
 */
#include "deck/world_box.h"

namespace deck {

WorldBox worldBoxFor(float sourceRadius) {
  float reach = 450.0f + sourceRadius;
  reach = reach + 1.0f;
  return {-reach, reach, -reach, reach, -reach, reach};
}

} // namespace deck
