// Draws the path editor's three pictures into a directory:
//   pic2.png   the phantom seen from above, 1 pixel per cm: the slice of the
//              generator's deck at chest height (z = 50 cm: lungs, heart,
//              spine, ribs), its outline darkened. Since a recorded point is
//              (cx - 450, 450 - cy), the phantom's point (X, Y) is drawn at
//              (-X, +Y) pixels from the picture's centre: its left side
//              (X > 0) to the screen's left, its back (Y > 0) downward, the
//              top view turned half round. Air is transparent.
//   source.png the source sphere of the default radius 1 cm at 1 pixel per
//              cm, 10 pixels right of the picture's centre, so that the
//              sprite at (440, 450) marks the recorded origin (450, 450).
//   pos.png    a small cross that marks where the last attempt was made.
// Usage: pathpicker_draw_pictures DIRECTORY

#include "deck/phantom.h"
#include "render/colours.h"
#include "render/phantom_model.h"
#include "render/picture.h"
#include "render/slice.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <exception>

namespace {

constexpr double kChestHeight = 50;                // cm
constexpr render::Extent kTrunk{-22, 22, -12, 12}; // the trunk's 40 x 20 cm and 2 cm around
const QColor kOutlineColour(110, 70, 45);

bool isTissue(const geometry::Model& model, int value) {
  if (value < 0) {
    return false;
  }
  return deck::isBodyMaterial(model.cells[value].material);
}

QImage phantomPicture(const geometry::Model& model) {
  const render::SliceView view{render::ViewKind::top, kChestHeight, kTrunk, 1};
  const render::SliceRaster raster = render::slice(model, view);
  QImage image = render::rasterImage(raster, [&](int value) {
    return isTissue(model, value) ? render::materialColour(model.cells[value].material).rgb()
                                  : qRgba(0, 0, 0, 0);
  });
  // The outline: tissue pixels next to one that is not.
  const auto tissue = [&](int column, int row) {
    return column >= 0 && row >= 0 && column < raster.columns && row < raster.rows &&
           isTissue(model, raster.at(column, row));
  };
  for (int row = 0; row < raster.rows; ++row) {
    for (int column = 0; column < raster.columns; ++column) {
      if (tissue(column, row) && !(tissue(column - 1, row) && tissue(column + 1, row) &&
                                   tissue(column, row - 1) && tissue(column, row + 1))) {
        image.setPixel(column, row, kOutlineColour.rgb());
      }
    }
  }
  return image.mirrored(true, true); // half a turn
}

// The source sphere, radius 1 cm, 10 pixels right of the picture's centre,
// with a cross whose arms start clear of the sphere so it can be found.
QImage sourcePicture() {
  constexpr double kOffset = 10;
  constexpr double kRadius = 1;
  constexpr double kArmStart = 3;
  constexpr double kArmEnd = 6;
  QImage image(int(2 * (kOffset + kArmEnd)), int(2 * kArmEnd), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(image.width() / 2.0 + kOffset, image.height() / 2.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 20, 20));
  for (int quarter = 0; quarter < 4; ++quarter) {
    painter.drawRect(QRectF(kArmStart, -1, kArmEnd - kArmStart, 2));
    painter.rotate(90);
  }
  painter.setBrush(QColor(230, 20, 20));
  painter.drawEllipse(QPointF(0, 0), kRadius, kRadius);
  return image;
}

// A small diagonal cross, 10 pixels wide, centred on the picture's centre.
QImage markerPicture() {
  constexpr int kSide = 10;
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(20, 40, 200), 2));
  painter.drawLine(QPointF(0, 0), QPointF(kSide, kSide));
  painter.drawLine(QPointF(kSide, 0), QPointF(0, kSide));
  return image;
}

bool save(const QImage& image, const QString& path) {
  if (!image.save(path, "png")) {
    std::fprintf(stderr, "pathpicker_draw_pictures: %s: cannot be written\n", qPrintable(path));
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pathpicker_draw_pictures DIRECTORY\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool saved = save(phantomPicture(render::defaultPhantom()), dir + "/pic2.png");
    saved = save(sourcePicture(), dir + "/source.png") && saved;
    saved = save(markerPicture(), dir + "/pos.png") && saved;
    return saved ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "pathpicker_draw_pictures: %s\n", error.what());
    return 1;
  }
}
