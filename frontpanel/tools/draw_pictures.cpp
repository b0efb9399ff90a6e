// Draws the control window's two pictures into a directory:
//   phantom.png  the phantom seen from the front, to scale, in the 203 x 516
//                area beside the height slider. The window's output area and
//                run panel cover the picture from 90 pixels on, so the body
//                is drawn within the left 90 pixels: 2.15 pixels per cm puts
//                its 40 cm width into 86 pixels, its feet 4 pixels above the
//                bottom edge. The phantom's left side (x > 0) is on the
//                viewer's right.
//   icon.ico     the same outline, 32 x 32, on a round badge.
// Usage: frontpanel_draw_pictures DIRECTORY

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>

#include <cstdio>

namespace {

// The phantom's outer surfaces, in cm: z up the body, x to its left side.
constexpr double kFootZ = -80;      // lowest plane of the legs
constexpr double kHipZ = 0;         // legs end, trunk begins
constexpr double kShoulderZ = 70;   // top of the trunk
constexpr double kNeckTopZ = 78.4;  // the neck ends, the head begins
constexpr double kHeadMidZ = 91.45; // centre of the head's ellipsoid
constexpr double kTrunkHalfWidth = 20;
constexpr double kFootHalfWidth = 4; // each leg at z = -80 reaches 4 cm from the middle
constexpr double kNeckRadius = 5.4;
constexpr double kHeadHalfWidth = 8;
constexpr double kHeadCapHeight = 7.15; // z semi-axis of the head's ellipsoid
constexpr double kTopZ = kHeadMidZ + kHeadCapHeight;

// The outline of the whole body: legs, trunk, neck and head.
QPainterPath bodyOutline() {
  QPainterPath legs;
  legs.moveTo(-kTrunkHalfWidth, kHipZ);
  legs.lineTo(kTrunkHalfWidth, kHipZ);
  legs.lineTo(kFootHalfWidth, kFootZ);
  legs.lineTo(-kFootHalfWidth, kFootZ);
  legs.closeSubpath();

  QPainterPath trunk;
  trunk.addRect(QRectF(-kTrunkHalfWidth, kHipZ, 2 * kTrunkHalfWidth, kShoulderZ - kHipZ));
  QPainterPath neck;
  neck.addRect(QRectF(-kNeckRadius, kShoulderZ - 1, 2 * kNeckRadius, kNeckTopZ - kShoulderZ + 2));
  QPainterPath head;
  head.addRect(QRectF(-kHeadHalfWidth, kNeckTopZ, 2 * kHeadHalfWidth, kHeadMidZ - kNeckTopZ));
  QPainterPath cap;
  cap.addEllipse(
      QRectF(-kHeadHalfWidth, kHeadMidZ - kHeadCapHeight, 2 * kHeadHalfWidth, 2 * kHeadCapHeight));
  return legs.united(trunk).united(neck).united(head).united(cap).simplified();
}

// The upper halves of the two lung ellipsoids (semi-axes 5 cm across and
// 24 cm up, centred 8.5 cm either side of the middle at z = 43.5).
QPainterPath lungs() {
  QPainterPath both;
  for (double centre : {-8.5, 8.5}) {
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(centre - 5, 43.5 - 24, 10, 48));
    QPainterPath upper;
    upper.addRect(QRectF(centre - 6, 43.5, 12, 25));
    both = both.united(ellipse.intersected(upper));
  }
  return both;
}

// The brain's ellipsoid: 6.6 cm across and 5.75 cm up around the head's centre.
QPainterPath brain() {
  QPainterPath path;
  path.addEllipse(QRectF(-6.6, kHeadMidZ - 5.75, 13.2, 11.5));
  return path;
}

void drawPhantom(QPainter& painter, double pixelsPerCm, double outlinePixels) {
  const QColor skin(236, 196, 164);
  const QColor edge(120, 72, 48);
  const QColor organ(214, 128, 136);
  const QColor brainColour(226, 170, 160);
  QPen outline(edge, outlinePixels);
  outline.setCosmetic(true);
  painter.setPen(outline);
  painter.setBrush(skin);
  painter.drawPath(bodyOutline());
  if (pixelsPerCm < 1) {
    return;
  }
  // The gap between the legs.
  painter.drawLine(QPointF(0, kFootZ), QPointF(0, kHipZ));
  QPen thin(edge, 1);
  thin.setCosmetic(true);
  painter.setPen(thin);
  painter.setBrush(organ);
  painter.drawPath(lungs());
  painter.setBrush(brainColour);
  painter.drawPath(brain());
}

// Maps cm (x to the phantom's left, z up) onto pixels, z = kFootZ at `footY`.
QTransform pictureFrame(double pixelsPerCm, double middleX, double footY) {
  QTransform frame;
  frame.translate(middleX, footY);
  frame.scale(pixelsPerCm, -pixelsPerCm);
  frame.translate(0, -kFootZ);
  return frame;
}

QImage phantomPicture() {
  constexpr double kPixelsPerCm = 2.15;
  QImage image(203, 516, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(pictureFrame(kPixelsPerCm, 45, 512));
  drawPhantom(painter, kPixelsPerCm, 1.5);
  return image;
}

QImage iconPicture() {
  constexpr int kSize = 32;
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 96, 160));
  painter.drawEllipse(QRectF(0.5, 0.5, kSize - 1, kSize - 1));
  const double pixelsPerCm = 26 / (kTopZ - kFootZ);
  painter.setTransform(pictureFrame(pixelsPerCm, kSize / 2.0, kSize - 3));
  drawPhantom(painter, pixelsPerCm, 1);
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
  // The ICO writer is a plug-in, found through the application object.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString directory = QString::fromLocal8Bit(argv[1]);
  const bool saved = save(phantomPicture(), directory + "/phantom.png", "png") &&
                     save(iconPicture(), directory + "/icon.ico", "ico");
  return saved ? 0 : 1;
}
