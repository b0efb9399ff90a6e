/*
 * Builds the legend from what the slices really show: a row for each cell seen in at least one
 * raster, then the gap and overlap rows where a raster has such points.
 */
#include "render/legend.h"

#include <set>

namespace render {

// A comment "$ left lung" on cell 12 gives "cell 12  left lung"; a "$" followed by blanks alone
// gives "cell 12".
QString cellLabel(const geometry::Cell& cell) {
  QString comment = QString::fromStdString(cell.comment).trimmed();
  if (comment.startsWith('$')) {
    comment = comment.mid(1).trimmed();
  }
  const QString number = QString("cell %1").arg(cell.number);
  return comment.isEmpty() ? number : number + "  " + comment;
}

std::vector<LegendRow> legendRows(const geometry::Model& model,
                                  const std::vector<const SliceRaster*>& rasters,
                                  Colouring colouring) {
  // The set merges the rasters and sorts by index: {4, 1} and {1, 2} give rows for 1, 2, 4.
  std::set<int> cells;
  bool gap = false;
  bool overlap = false;
  for (const SliceRaster* raster : rasters) {
    for (int cell : cellsShown(*raster)) {
      cells.insert(cell);
    }
    gap = gap || hasGap(*raster);
    overlap = overlap || hasOverlap(*raster);
  }
  std::vector<LegendRow> rows;
  for (int cell : cells) {
    QString text = cellLabel(model.cells[cell]);
    if (colouring == Colouring::byMaterial) {
      text += QString(" (%1)").arg(materialName(model.cells[cell].material));
    }
    rows.push_back({cellColour(model, cell, colouring), text});
  }
  if (gap) {
    rows.push_back({gapColour(), "gap: no cell"});
  }
  if (overlap) {
    rows.push_back({overlapColour(), "overlap: several cells"});
  }
  return rows;
}

} // namespace render
