#pragma once

// The colours of a picture: per material (a fixed table) or per cell (a
// fixed table by cell number, so that a cell has the same colour in every
// picture of every program and cells of 30 consecutive numbers all differ,
// unless two cells that touch in the picture would share one: then one of
// them takes another colour of the table, see cell_colouring.h), and the
// warning colours of gaps and overlaps.

#include "render/cell_colouring.h"

#include "geometry/model.h"

#include <QColor>
#include <QString>

#include <map>
#include <vector>

namespace render {

enum class Colouring { byMaterial, byCell };

// Gaps: no cell holds the point. Overlaps: more than one does.
const QColor& gapColour();
const QColor& overlapColour();

QColor materialColour(int material);
QString materialName(int material);
// The colour of the cell numbered `cellNumber` when pictures are coloured
// by cell.
QColor cellColour(int cellNumber);

class Palette {
public:
  // `cellsShown`: the indices of the cells the picture shows, in card order.
  // Air and void cells keep their material's colour also when coloured by
  // cell. `touching`: the pairs of cells that touch in the picture, which
  // get different colours.
  Palette(const geometry::Model& model, Colouring colouring, const std::vector<int>& cellsShown,
          const std::set<std::pair<int, int>>& touching = {});

  QColor cell(int cell) const;
  // A raster pixel value: a cell index, kGap or kOverlap.
  QColor pixel(int value) const;

private:
  const geometry::Model& model_;
  Colouring colouring_;
  std::map<int, QColor> byCell_;
};

} // namespace render
