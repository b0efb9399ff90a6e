// The committed pictures of the control window: the phantom drawn to scale
// in the area beside the height slider, and the icon.

#include <QImage>
#include <QTest>

namespace {

// The phantom's front view, in cm: its feet at z = -80, the top of its head
// at 91.45 + 7.15 (the head's ellipsoid).
constexpr double kFootZ = -80;
constexpr double kHeight = 91.45 + 7.15 - kFootZ;

bool opaque(const QImage& image, int x, int y) {
  return qAlpha(image.pixel(x, y)) >= 128;
}

// First and last rows that hold any opaque pixel.
std::pair<int, int> filledRows(const QImage& image) {
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (opaque(image, x, y)) {
        top = top < 0 ? y : top;
        bottom = y;
        break;
      }
    }
  }
  return {top, bottom};
}

// Leftmost and rightmost opaque columns of a row.
std::pair<int, int> filledColumns(const QImage& image, int y) {
  int left = -1;
  int right = -1;
  for (int x = 0; x < image.width(); ++x) {
    if (opaque(image, x, y)) {
      left = left < 0 ? x : left;
      right = x;
    }
  }
  return {left, right};
}

} // namespace

class PicturesTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(phantom_.load(DATA_DIR "/phantom.png"));
    QCOMPARE(phantom_.size(), QSize(203, 516));
    QVERIFY(phantom_.hasAlphaChannel());
    const auto [top, bottom] = filledRows(phantom_);
    QVERIFY(top > 0 && bottom < phantom_.height() - 1);
    bottom_ = bottom + 1;
    pixelsPerCm_ = (bottom - top + 1) / kHeight;
  }

  // Widths across the body at heights along it, measured against the
  // picture's own height scale.
  void widths_data() {
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("width"); // cm
    QTest::newRow("legs, near the feet") << -78.0 << 2 * (4 + 0.2 * 2);
    QTest::newRow("legs, half-way") << -40.0 << 2 * 12.0;
    QTest::newRow("trunk") << 35.0 << 40.0;
    QTest::newRow("neck") << 74.0 << 10.8;
    QTest::newRow("head") << 85.0 << 16.0;
  }

  void widths() {
    QFETCH(double, z);
    QFETCH(double, width);
    const int y = qRound(bottom_ - (z - kFootZ) * pixelsPerCm_);
    const auto [left, right] = filledColumns(phantom_, y);
    QVERIFY(left >= 0);
    QVERIFY2(qAbs((right - left + 1) - width * pixelsPerCm_) <= 2.5,
             qPrintable(QString("%1 pixels for %2 cm").arg(right - left + 1).arg(width)));
  }

  // The window's output area and run panel cover the picture from 90 pixels
  // on; the whole body stays left of them.
  void bodyLeftOfTheCoveredPart() {
    for (int y = 0; y < phantom_.height(); ++y) {
      const auto [left, right] = filledColumns(phantom_, y);
      QVERIFY2(right < 90, qPrintable(QString("row %1 reaches column %2").arg(y).arg(right)));
    }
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
  int bottom_ = 0;
  double pixelsPerCm_ = 0;
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
