#include "render/legend.h"

#include <algorithm>
#include <set>

namespace render {

QString cellLabel(const geometry::Cell& cell) {
  QString comment = QString::fromStdString(cell.comment).trimmed();
  if (comment.startsWith('$')) {
    comment = comment.mid(1).trimmed();
  }
  const QString number = QString("cell %1").arg(cell.number);
  return comment.isEmpty() ? number : number + "  " + comment;
}

std::vector<int> cellsShown(const std::vector<const SliceRaster*>& rasters) {
  std::set<int> cells;
  for (const SliceRaster* raster : rasters) {
    for (int cell : cellsShown(*raster)) {
      cells.insert(cell);
    }
  }
  return {cells.begin(), cells.end()};
}

Palette paletteFor(const geometry::Model& model, const std::vector<const SliceRaster*>& rasters,
                   Colouring colouring) {
  return Palette(model, colouring, cellsShown(rasters));
}

std::vector<LegendRow> legendRows(const geometry::Model& model,
                                  const std::vector<const SliceRaster*>& rasters,
                                  Colouring colouring) {
  const Palette palette = paletteFor(model, rasters, colouring);
  std::vector<LegendRow> rows;
  for (int cell : cellsShown(rasters)) {
    QString text = cellLabel(model.cells[cell]);
    if (colouring == Colouring::byMaterial) {
      text += QString(" (%1)").arg(materialName(model.cells[cell].material));
    }
    rows.push_back({palette.cell(cell), text});
  }
  const auto any = [&](bool (*has)(const SliceRaster&)) {
    return std::any_of(rasters.begin(), rasters.end(),
                       [has](const SliceRaster* raster) { return has(*raster); });
  };
  if (any(hasGap)) {
    rows.push_back({gapColour(), "gap: no cell"});
  }
  if (any(hasOverlap)) {
    rows.push_back({overlapColour(), "overlap: several cells"});
  }
  return rows;
}

} // namespace render
