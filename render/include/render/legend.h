#pragma once

// The legend of a picture: one row per cell shown, named by its "$"
// comment, and a row each for gaps and overlaps when there are any.

#include "render/colours.h"
#include "render/slice.h"

#include "geometry/model.h"

#include <QColor>
#include <QString>

#include <vector>

namespace render {

struct LegendRow {
  QColor colour;
  QString text;
};

// The cells that appear in any of the rasters, in card order.
std::vector<int> cellsShown(const std::vector<const SliceRaster*>& rasters);

// The palette of a picture of these rasters.
Palette paletteFor(const geometry::Model& model, const std::vector<const SliceRaster*>& rasters,
                   Colouring colouring);

// The rows for the cells that appear in any of the rasters, in card order.
std::vector<LegendRow> legendRows(const geometry::Model& model,
                                  const std::vector<const SliceRaster*>& rasters,
                                  Colouring colouring);

// The cell's name on the legend: "cell N" and its comment without the "$".
QString cellLabel(const geometry::Cell& cell);

} // namespace render
