// Draws the control window's two pictures into a directory, from the
// geometry of the deck the generator writes:
//   phantom.png  the phantom seen from its left side, in the 203 x 516 area
//                of label_phantom beside the height slider, drawn so that the
//                slider's handle is level with the height it sets.
//   icon.ico     the same view, 32 x 32, on a round badge.
// Usage: frontpanel_draw_pictures DIRECTORY
//
// The side view, because it fits at the slider's own scale: the window's
// output area and run panel cover the picture from 90 pixels on, and at
// 2.83 pixels per cm the body's 21 cm from front to back take 60 pixels,
// leaving room for the height marks; its 40 cm width seen from the front
// would take 113 pixels and need a smaller horizontal scale.
//
// The view is seen through the body: every pixel is traced along x across
// the phantom; the body's outline is where the line meets any tissue, and
// an organ's colour shows where the line meets that organ first (from the
// phantom's left). Skin, the trunk's, legs' and head's soft tissue and the
// bones fill in between and let the organs show through.

#include "deck/phantom.h"
#include "render/colours.h"
#include "render/phantom_model.h"

#include "geometry/line_trace.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The height slider's handle, measured in the real window under Xvfb
// (Fusion style; the slider at y = 10, label_phantom at y = 9, both in the
// central widget): its centre row is 504 of label_phantom at -80 cm and 8 at
// 95 cm, moving 2.834 pixels per cm (496 pixels over 175 cm); at 0 cm it is
// row 277. A pixel row's centre is half a row below its top.
constexpr double kHandleRowAtLowest = 504.5; // -80 cm
constexpr double kHandleRowAtHighest = 8.5;  // 95 cm
constexpr double kLowestHeight = -80;
constexpr double kHighestHeight = 95;
constexpr double kPixelsPerCm =
    (kHandleRowAtLowest - kHandleRowAtHighest) / (kHighestHeight - kLowestHeight);

constexpr int kWidth = 203;
constexpr int kHeight = 516;
constexpr int kVisibleWidth = 90;      // the output area covers the rest
constexpr double kMiddleColumn = 57.5; // where y = 0 is drawn; the front (y < 0) to the left
constexpr std::array<int, 5> kMarks{-80, -40, 0, 40, 80}; // height marks, cm

// The cells drawn as the body's flesh around the organs (by their numbers
// in the generator's cell block): legs, head and neck, skin, trunk.
constexpr std::array<int, 4> kFlesh{4, 6, 7, 63};
const QColor kFleshColour(238, 200, 172);
const QColor kOutlineColour(110, 70, 45);

// The height drawn y pixels from the picture's top (y = 504.5: the middle
// of row 504), and the y of a height.
double heightAt(double y) {
  return kLowestHeight + (kHandleRowAtLowest - y) / kPixelsPerCm;
}
double yOfHeight(double z) {
  return kHandleRowAtLowest - (z - kLowestHeight) * kPixelsPerCm;
}

bool isFlesh(const geometry::Model& model, int cell) {
  return std::find(kFlesh.begin(), kFlesh.end(), model.cells[cell].number) != kFlesh.end();
}

// Tissue: soft tissue, lung or bone (not the source, air or void).
bool isTissue(const geometry::Model& model, int cell) {
  return deck::isBodyMaterial(model.cells[cell].material);
}

// The organs shown: soft tissue and lungs. Bones (ribs, arms, legs) would
// hide them, so they count as flesh here.
bool isOrgan(const geometry::Model& model, int cell) {
  const int material = model.cells[cell].material;
  return (material == deck::materialNumber(deck::MaterialRole::softTissue) ||
          material == deck::materialNumber(deck::MaterialRole::lung)) &&
         !isFlesh(model, cell);
}

// The organs' colours: the cell table's colours in card order; the lungs
// in the lung's colour.
render::Palette organColours(const geometry::Model& model) {
  std::vector<int> organs;
  for (int cell = 0; cell < int(model.cells.size()); ++cell) {
    if (isOrgan(model, cell) &&
        model.cells[cell].material != deck::materialNumber(deck::MaterialRole::lung)) {
      organs.push_back(cell);
    }
  }
  return render::Palette(model, render::Colouring::byCell, organs);
}

// What the line along x through (y, z) meets: nothing (transparent), the
// flesh, or first an organ.
QRgb throughTheBody(const geometry::Model& model, const render::Palette& organs, double y,
                    double z) {
  constexpr double kReach = 30; // cm either side of the middle, beyond the body
  const auto segments = geometry::traceLine(model, {kReach, y, z}, {-1, 0, 0}, 2 * kReach);
  bool body = false;
  for (const geometry::Segment& segment : segments) {
    for (int cell : segment.cells) {
      if (!isTissue(model, cell)) {
        continue;
      }
      if (isOrgan(model, cell)) {
        return organs.cell(cell).rgb();
      }
      body = true;
    }
  }
  return body ? kFleshColour.rgb() : qRgba(0, 0, 0, 0);
}

// The side view: picture column c shows the phantom's y = (c + 0.5 -
// middleColumn) / pixelsPerCm, picture row r the height heightOf(r + 0.5).
QImage sideView(const geometry::Model& model, int width, int height, double middleColumn,
                const std::function<double(double)>& heightOf, double pixelsPerCm) {
  const render::Palette organs = organColours(model);
  QImage image(width, height, QImage::Format_ARGB32);
  for (int row = 0; row < height; ++row) {
    const double z = heightOf(row + 0.5);
    for (int column = 0; column < width; ++column) {
      const double y = (column + 0.5 - middleColumn) / pixelsPerCm;
      image.setPixel(column, row, throughTheBody(model, organs, y, z));
    }
  }
  // The outline: body pixels next to an empty one.
  const QImage body = image.copy();
  const auto empty = [&](int column, int row) {
    return column < 0 || row < 0 || column >= width || row >= height ||
           qAlpha(body.pixel(column, row)) == 0;
  };
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      if (!empty(column, row) && (empty(column - 1, row) || empty(column + 1, row) ||
                                  empty(column, row - 1) || empty(column, row + 1))) {
        image.setPixel(column, row, kOutlineColour.rgb());
      }
    }
  }
  return image;
}

QImage phantomPicture(const geometry::Model& model) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.drawImage(0, 0,
                    sideView(model, kVisibleWidth, kHeight, kMiddleColumn, heightAt, kPixelsPerCm));
  // Height marks: a tick level with the handle at that height, its number
  // to the left.
  QFont font("DejaVu Sans");
  font.setPixelSize(9);
  painter.setFont(font);
  painter.setPen(QColor(40, 40, 40));
  for (int mark : kMarks) {
    const int row = int(std::floor(yOfHeight(mark)));
    painter.drawLine(18, row, 24, row);
    const QRect text(0, row - 6, 17, 12);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(mark));
  }
  return image;
}

QImage iconPicture(const geometry::Model& model) {
  constexpr int kSize = 32;
  constexpr int kFine = 4; // drawn 4 times as large, then smoothed down
  constexpr double kTop = 100;
  constexpr double kBottom = -82;
  const double pixelsPerCm = kFine * kSize / (kTop - kBottom);
  const QImage body = sideView(
                          model, kFine * kSize, kFine * kSize, kFine * kSize / 2.0,
                          [&](double y) { return kTop - y / pixelsPerCm; }, pixelsPerCm)
                          .scaled(kSize, kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 96, 160));
  painter.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
  painter.drawImage(0, 0, body);
  return image;
}

bool save(const QImage& image, const QString& path, const char* format) {
  QImageWriter writer(path, format);
  if (!writer.write(image)) {
    std::fprintf(stderr, "frontpanel_draw_pictures: %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frontpanel_draw_pictures DIRECTORY\n");
    return 2;
  }
  // Fonts and the ICO writer (a plug-in) come through the application object.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  try {
    const geometry::Model model = render::defaultPhantom();
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const bool saved = save(phantomPicture(model), directory + "/phantom.png", "png") &&
                       save(iconPicture(model), directory + "/icon.ico", "ico");
    return saved ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "frontpanel_draw_pictures: %s\n", error.what());
    return 1;
  }
}
