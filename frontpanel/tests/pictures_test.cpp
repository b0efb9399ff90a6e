// The committed pictures of the control window: the phantom seen from its
// side, drawn to one scale in the part of the area beside the height slider
// that the output area leaves free, and the icon.

#include "phantom_picture_heights.h"

#include <QImage>
#include <QTest>

using phantom_picture::depthInPixels;
using phantom_picture::filledColumns;
using phantom_picture::opaque;

class PicturesTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(phantom_.load(DATA_DIR "/phantom.png"));
    QCOMPARE(phantom_.size(), QSize(203, 516));
    QVERIFY(phantom_.hasAlphaChannel());
    // About 2.8 pixels per cm: the neck (10.8 cm deep) is under 15 cm.
    scale_ = phantom_picture::heightScale(phantom_, 15 * 2.8);
    QVERIFY(scale_.found);
  }

  // The three marks agree on one scale, and the whole height from the feet
  // to 95 cm fits the picture.
  void oneScale() {
    const double scale = scale_.pixelsPerCm();
    QVERIFY2(scale > 2.6 && scale < 3.0, qPrintable(QString::number(scale)));
    QVERIFY(scale_.yOf(95) >= 0);
    QVERIFY(scale_.yOf(-80) <= phantom_.height());
  }

  // Depths from front to back at heights along the body.
  void depths_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("depth"); // cm
    // A leg's skin is a circle of radius 10 + 0.1 z around x = +-(10 + 0.1 z).
    QTest::newRow("legs, near the feet") << -77.0 << 2 * 2.3;
    QTest::newRow("legs, half-way") << -40.0 << 2 * 6.0;
    QTest::newRow("trunk") << 35.0 << 20.0;
    QTest::newRow("neck") << 74.0 << 10.8;
    QTest::newRow("head") << 85.0 << 20.0;
  }

  void depths() {
    QFETCH(double, z);
    QFETCH(double, depth);
    const int y = int(scale_.yOf(z));
    const int pixels = depthInPixels(phantom_, y);
    QVERIFY2(qAbs(pixels - depth * scale_.pixelsPerCm()) <= 2.5,
             qPrintable(QString("%1 pixels for %2 cm").arg(pixels).arg(depth)));
  }

  // The window's output area and run panel cover the picture from 90 pixels
  // on; everything drawn stays left of them.
  void drawnLeftOfTheCoveredPart() {
    for (int y = 0; y < phantom_.height(); ++y) {
      const auto [left, right] = filledColumns(phantom_, y);
      QVERIFY2(right < 90, qPrintable(QString("row %1 reaches column %2").arg(y).arg(right)));
    }
  }

  // Organs in colour: more than a handful of colours inside the body.
  void organsInColour() {
    QSet<QRgb> colours;
    for (int y = 0; y < phantom_.height(); ++y) {
      for (int x = 0; x < 90; ++x) {
        if (opaque(phantom_, x, y)) {
          colours.insert(phantom_.pixel(x, y));
        }
      }
    }
    QVERIFY2(colours.size() >= 10, qPrintable(QString::number(colours.size())));
  }

  void icon() {
    QImage icon;
    QVERIFY(icon.load(DATA_DIR "/icon.ico"));
    QVERIFY(icon.width() >= 16);
    QCOMPARE(icon.width(), icon.height());
    QVERIFY(opaque(icon, icon.width() / 2, icon.height() / 2));
  }

private:
  QImage phantom_;
  phantom_picture::HeightScale scale_;
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
