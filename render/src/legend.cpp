/*
 * Turns the cells, gaps and overlaps found in a picture's rasters into coloured, named rows.
 * legendRows takes cell colours from paletteFor, whose result depends on which cells are shown and
 * which touch. Calls for one picture therefore need the same rasters, or a cell's colour may
 * differ between them.
 */
#include "render/legend.h"

#include <algorithm>
#include <set>

#include <QStringList>

namespace render {

QString cellLabel(const geometry::Cell& cell) {
  QString comment = QString::fromStdString(cell.comment).trimmed();
  // "$ liver" becomes "liver"; a bare "$" leaves nothing, and the label is then the number alone.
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
  // The set holds a cell once however many rasters show it, and ascending indices are card order.
  return {cells.begin(), cells.end()};
}

Palette paletteFor(const geometry::Model& model, const std::vector<const SliceRaster*>& rasters,
                   Colouring colouring) {
  // By material the palette ignores cells and pairs, so the pixel scans are skipped.
  if (colouring != Colouring::byCell) {
    return Palette(model, colouring, {});
  }
  return Palette(model, colouring, cellsShown(rasters), touchingCells(rasters));
}

QString overlapLabel(const geometry::Model& model, const std::vector<int>& cells) {
  QStringList names;
  for (int cell : cells) {
    names << cellLabel(model.cells[cell]);
  }
  return "overlap: " + names.join(" and ");
}

std::vector<LegendRow> legendRows(const geometry::Model& model,
                                  const std::vector<const SliceRaster*>& rasters,
                                  Colouring colouring) {
  const Palette palette = paletteFor(model, rasters, colouring);
  std::vector<LegendRow> rows;
  if (colouring == Colouring::byMaterial) {
    // One row per material shown, in the order of their numbers.
    std::set<int> materials;
    for (int cell : cellsShown(rasters)) {
      materials.insert(model.cells[cell].material);
    }
    // Two material numbers missing from the colour table still give two rows, both named "other".
    for (int material : materials) {
      rows.push_back({materialColour(material), materialName(material)});
    }
  } else {
    for (int cell : cellsShown(rasters)) {
      rows.push_back({palette.cell(cell), cellLabel(model.cells[cell])});
    }
  }
  if (std::any_of(rasters.begin(), rasters.end(),
                  [](const SliceRaster* raster) { return hasGap(*raster); })) {
    rows.push_back({gapColour(), "gap: no cell"});
  }
  // A group found in two rasters gets one row, while {3, 7} and {3, 7, 9} stay separate; this
  // relies on each group being in card order.
  std::set<std::vector<int>> overlaps;
  for (const SliceRaster* raster : rasters) {
    overlaps.insert(raster->overlaps.begin(), raster->overlaps.end());
  }
  for (const std::vector<int>& cells : overlaps) {
    rows.push_back({overlapColour(), overlapLabel(model, cells)});
  }
  return rows;
}

} // namespace render
