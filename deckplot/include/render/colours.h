#pragma once

// The colours of a slice: per material (a fixed table) or per cell (spread
// around the colour wheel in card order), and the warning colours of gaps
// and overlaps.

#include "geometry/model.h"

#include <QColor>
#include <QString>

namespace render {

enum class Colouring { byMaterial, byCell };

// Gaps: no cell holds the point. Overlaps: more than one does.
const QColor& gapColour();
const QColor& overlapColour();

QColor materialColour(int material);
QString materialName(int material);

// The colour of the cell of index `cell` under the colouring; air and void
// cells keep their material's colour also when coloured by cell.
QColor cellColour(const geometry::Model& model, int cell, Colouring colouring);

// The colour of a raster pixel value (a cell index, kGap or kOverlap).
QColor pixelColour(const geometry::Model& model, int value, Colouring colouring);

} // namespace render
