#pragma once

// The phantom's numbers that the programs reading its decks rely on, as the
// cell and material cards write them: which cell holds the source, which is
// the air around the body and which the outside, and what each material
// number stands for.

#include <vector>

namespace deck {

constexpr int kSourceCell = 1;
constexpr int kAirCell = 5;
constexpr int kOutsideCell = 65; // importance zero, beyond the world box

// The material numbers by what they are.
enum class MaterialRole : int { source = 1, air = 2, softTissue = 3, lung = 4, bone = 5 };

constexpr int materialNumber(MaterialRole role) {
  return static_cast<int>(role);
}

// The body's materials: soft tissue, lung and bone (not the source, the
// air or a void).
constexpr bool isBodyMaterial(int material) {
  return material == materialNumber(MaterialRole::softTissue) ||
         material == materialNumber(MaterialRole::lung) ||
         material == materialNumber(MaterialRole::bone);
}

// The cells a source sphere may lie in: its own and the air around the body.
inline std::vector<int> sourceSphereCells() {
  return {kSourceCell, kAirCell};
}

} // namespace deck
