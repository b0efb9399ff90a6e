#pragma once

// The legend of a picture: coloured by cell, one row per cell shown, named
// by its "$" comment; coloured by material, one row per material shown; and
// a row for gaps and one for each group of overlapping cells, naming them,
// when there are any.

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

// The rows for the cells (or materials) that appear in any of the rasters,
// in card order, then the gaps and overlaps.
std::vector<LegendRow> legendRows(const geometry::Model& model,
                                  const std::vector<const SliceRaster*>& rasters,
                                  Colouring colouring);

// The cell's name on the legend: "cell N" and its comment without the "$".
QString cellLabel(const geometry::Cell& cell);
// "overlap: cell 18  esophagus and cell 41  spine".
QString overlapLabel(const geometry::Model& model, const std::vector<int>& cells);

} // namespace render
