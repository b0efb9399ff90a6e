#include "render/colours.h"

#include "render/slice.h"

#include "deck/phantom.h"

#include <array>

namespace render {

namespace {

struct MaterialStyle {
  int material;
  const char* name;
  QRgb colour;
};

// The materials of the phantom's decks, the same in every picture of every
// program; any other material number is drawn in the grey of the last row.
// Bone pale, soft tissue a darker salmon, lung a clear blue, air almost
// white: each stands apart from the others it touches.
using deck::MaterialRole;
const std::array<MaterialStyle, 7> kMaterials{{
    {0, "void", qRgb(255, 255, 255)},
    {deck::materialNumber(MaterialRole::source), "source", qRgb(220, 30, 30)},
    {deck::materialNumber(MaterialRole::air), "air", qRgb(232, 240, 248)},
    {deck::materialNumber(MaterialRole::softTissue), "soft tissue", qRgb(222, 150, 120)},
    {deck::materialNumber(MaterialRole::lung), "lung", qRgb(120, 172, 222)},
    {deck::materialNumber(MaterialRole::bone), "bone", qRgb(250, 242, 205)},
    {-1, "other", qRgb(160, 160, 160)},
}};

// The colours of cells, by cell number, the same for a cell in every
// picture of every program: ten strong hues, ten darker ones, ten light
// ones, so that cells next in card order differ in hue.
const std::array<QRgb, 30> kCellColours{{
    0x1f77b4, 0xff7f0e, 0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2, 0x7f7f7f,
    0xbcbd22, 0x17becf, 0x393b79, 0x637939, 0x8c6d31, 0x843c39, 0x7b4173, 0x5254a3,
    0x8ca252, 0xbd9e39, 0xad494a, 0xa55194, 0xaec7e8, 0xffbb78, 0x98df8a, 0xff9896,
    0xc5b0d5, 0xc49c94, 0xf7b6d2, 0xc7c7c7, 0xdbdb8d, 0x9edae5,
}};

const MaterialStyle& materialStyle(int material) {
  for (const MaterialStyle& style : kMaterials) {
    if (style.material == material) {
      return style;
    }
  }
  return kMaterials.back();
}

bool isBackground(const geometry::Cell& cell) {
  return cell.material == 0 || cell.material == deck::materialNumber(deck::MaterialRole::air);
}

int ownSlot(int cellNumber) {
  const int size = int(kCellColours.size());
  return (cellNumber % size + size) % size;
}

// A colour of the table, or past its end one made up: hues a golden angle
// apart at a middle strength, away from the table's.
QColor slotColour(int slot) {
  if (slot < int(kCellColours.size())) {
    return QColor(kCellColours[std::size_t(slot)]);
  }
  return QColor::fromHsv((slot * 137) % 360, 150 + (slot * 37) % 100, 130 + (slot * 53) % 100);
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

QColor cellColour(int cellNumber) {
  return slotColour(ownSlot(cellNumber));
}

Palette::Palette(const geometry::Model& model, Colouring colouring,
                 const std::vector<int>& cellsShown, const std::set<std::pair<int, int>>& touching)
    : model_(model), colouring_(colouring) {
  if (colouring != Colouring::byCell) {
    return;
  }
  std::map<int, int> preferred;
  for (int cell : cellsShown) {
    if (!isBackground(model.cells[cell])) {
      preferred[cell] = ownSlot(model.cells[cell].number);
    }
  }
  for (const auto& [cell, slot] : colourSlots(preferred, touching, int(kCellColours.size()))) {
    byCell_[cell] = slotColour(slot);
  }
}

QColor Palette::cell(int cell) const {
  const auto found = byCell_.find(cell);
  return found != byCell_.end() ? found->second : materialColour(model_.cells[cell].material);
}

QColor Palette::pixel(int value) const {
  if (value == kGap) {
    return gapColour();
  }
  if (value == kOverlap) {
    return overlapColour();
  }
  return cell(value);
}

} // namespace render
