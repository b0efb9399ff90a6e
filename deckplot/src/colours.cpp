#include "render/colours.h"

#include "render/slice.h"

#include <array>
#include <cmath>

namespace render {

namespace {

struct MaterialStyle {
  int material;
  const char* name;
  QRgb colour;
};

// The materials of the phantom's decks; any other material number is drawn
// in the grey of the last row.
const std::array<MaterialStyle, 7> kMaterials{{
    {0, "void", qRgb(255, 255, 255)},
    {1, "source", qRgb(220, 30, 30)},
    {2, "air", qRgb(226, 236, 246)},
    {3, "soft tissue", qRgb(238, 190, 160)},
    {4, "lung", qRgb(150, 196, 230)},
    {5, "bone", qRgb(196, 190, 150)},
    {-1, "other", qRgb(160, 160, 160)},
}};

const MaterialStyle& materialStyle(int material) {
  for (const MaterialStyle& style : kMaterials) {
    if (style.material == material) {
      return style;
    }
  }
  return kMaterials.back();
}

} // namespace

const QColor& gapColour() {
  static const QColor colour(255, 0, 255); // magenta
  return colour;
}

const QColor& overlapColour() {
  static const QColor colour(0, 0, 0); // black
  return colour;
}

QColor materialColour(int material) {
  return QColor(materialStyle(material).colour);
}

QString materialName(int material) {
  return materialStyle(material).name;
}

QColor cellColour(const geometry::Model& model, int cell, Colouring colouring) {
  const geometry::Cell& card = model.cells[cell];
  // Air and void are the background in either colouring.
  if (colouring == Colouring::byMaterial || card.material == 0 || card.material == 2) {
    return materialColour(card.material);
  }
  // Successive cells a golden angle apart on the colour wheel, in three
  // alternating lightnesses, so that neighbours in card order differ.
  const double turn = std::fmod(cell * 0.381966, 1.0);
  const int lightness = std::array<int, 3>{150, 110, 185}[cell % 3];
  return QColor::fromHsl(int(turn * 359), 170, lightness);
}

QColor pixelColour(const geometry::Model& model, int value, Colouring colouring) {
  if (value == kGap) {
    return gapColour();
  }
  if (value == kOverlap) {
    return overlapColour();
  }
  return cellColour(model, value, colouring);
}

} // namespace render
