#include "dosetable/phantom_view.h"

#include "deck/phantom.h"
#include "geometry/deck_reader.h"
#include "geometry/point_query.h"
#include "render/slice.h"
#include "workdir/file_error.h"

#include <cmath>

namespace dosetable {

namespace {
geometry::Model geometryOf(const std::string& deck) {
  geometry::Model model = geometry::readDeck(deck);
  model.cacheDirectory = "."; // the working directory
  return model;
}

} // namespace

MapBackground phantomTopView(const std::string& deck, double z, double pixelsPerCm) {
  const MapExtent& extent = kPhantomTopExtent;
  const geometry::Model model = geometryOf(deck);
  const render::SliceView view{
      render::ViewKind::top, z, {extent.xmin, extent.xmax, extent.ymin, extent.ymax}, pixelsPerCm};
  const render::SliceRaster raster = render::slice(model, view);
  geometry::keepLocator(model);

  MapBackground background;
  background.nx = raster.columns;
  background.ny = raster.rows;
  // The raster may reach past the extent by part of a pixel.
  background.xmin = extent.xmin;
  background.xmax = extent.xmin + raster.columns / pixelsPerCm;
  background.ymin = extent.ymax - raster.rows / pixelsPerCm;
  background.ymax = extent.ymax;
  background.values.assign(static_cast<std::size_t>(raster.columns) * raster.rows, 0.0);
  for (int row = 0; row < raster.rows; ++row) {
    for (int column = 0; column < raster.columns; ++column) {
      const int cell = raster.at(column, row);
      if (cell < 0)
        continue; // gap or overlap: nothing to shade
      const geometry::Cell& c = model.cells[static_cast<std::size_t>(cell)];
      // The source and the air around the body are no part of the phantom.
      if (c.material == 0 || c.material == deck::materialNumber(deck::MaterialRole::source) ||
          c.material == deck::materialNumber(deck::MaterialRole::air) || c.density >= 0)
        continue;
      // Rows run from the top; the background's rows from the bottom.
      const int j = raster.rows - 1 - row;
      background.values[static_cast<std::size_t>(column) * raster.rows + j] = std::fabs(c.density);
    }
  }
  return background;
}

} // namespace dosetable
