#pragma once

// The annotated picture of one or more slices of a deck: each slice's
// raster at one pixel per raster pixel, with axes in cm and the orientation
// written along its edges, a title, the legend of the cells shown and,
// for a run, the source spheres of its decks numbered in path order and
// joined. Painted with QPainter, so the same picture goes to a PNG image,
// an SVG or a PDF.

#include "render/colours.h"
#include "render/slice.h"
#include "render/view.h"

#include "geometry/model.h"
#include "geometry/vec3.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace render {

struct Panel {
  SliceView view;
  SliceRaster raster;
};

// The source sphere of one deck of a run.
struct SourceMark {
  geometry::Vec3 centre;
  double radius;
};

struct PictureContent {
  QString title;
  std::vector<Panel> panels;
  Colouring colouring = Colouring::byMaterial;
  std::vector<SourceMark> path; // in path order; empty for a single deck
};

// The raster as an image, one image pixel per raster pixel, each pixel
// value (a cell index, kGap or kOverlap) given its colour by `colourOf`.
QImage rasterImage(const SliceRaster& raster, const std::function<QRgb(int)>& colourOf);

QSize pictureSize(const geometry::Model& model, const PictureContent& content);

// Where the top-left pixel of a panel's raster lies on the picture.
QPoint panelOrigin(const geometry::Model& model, const PictureContent& content, int panel);

// The picture pixel at plane coordinates (across, upward) of a panel, in cm.
QPointF picturePoint(const geometry::Model& model, const PictureContent& content, int panel,
                     double across, double upward);

void paintPicture(QPainter& painter, const geometry::Model& model, const PictureContent& content);

} // namespace render
