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

// The materials of the phantom's decks; any other material number is drawn
// in the grey of the last row.
using deck::MaterialRole;
const std::array<MaterialStyle, 7> kMaterials{{
    {0, "void", qRgb(255, 255, 255)},
    {deck::materialNumber(MaterialRole::source), "source", qRgb(220, 30, 30)},
    {deck::materialNumber(MaterialRole::air), "air", qRgb(226, 236, 246)},
    {deck::materialNumber(MaterialRole::softTissue), "soft tissue", qRgb(238, 190, 160)},
    {deck::materialNumber(MaterialRole::lung), "lung", qRgb(150, 196, 230)},
    {deck::materialNumber(MaterialRole::bone), "bone", qRgb(196, 190, 150)},
    {-1, "other", qRgb(160, 160, 160)},
}};

// The colours of cells, in the order the cells shown take them: ten strong
// hues, ten darker ones, ten light ones, so that cells next in card order
// differ in hue.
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

Palette::Palette(const geometry::Model& model, Colouring colouring,
                 const std::vector<int>& cellsShown)
    : model_(model), colouring_(colouring) {
  if (colouring != Colouring::byCell) {
    return;
  }
  std::size_t next = 0;
  for (int cell : cellsShown) {
    if (!isBackground(model.cells[cell])) {
      byCell_[cell] = QColor(kCellColours[next++ % kCellColours.size()]);
    }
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
