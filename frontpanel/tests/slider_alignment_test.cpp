// The real control window on the display xvfb-run gives it: the height
// slider's handle is level, within 2 pixels, with the height it sets in the
// phantom picture beside it, read off the picture's anatomy, at the ends
// of its range and at 0 cm.

#include "mainwindow.h"
#include "phantom_picture_heights.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The centre of the handle's rectangle as the style lays it out (and
// paints it), in label_phantom's rows; a row's centre is half a row below
// its top.
double handleCentre(QSlider& slider, const QLabel& label, QWidget& window) {
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.subControls = QStyle::SC_All;
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.sliderPosition = slider.sliderPosition();
  option.sliderValue = slider.value();
  option.singleStep = slider.singleStep();
  option.pageStep = slider.pageStep();
  option.tickPosition = slider.tickPosition();
  option.tickInterval = slider.tickInterval();
  option.upsideDown = slider.orientation() == Qt::Vertical ? !slider.invertedAppearance()
                                                           : slider.invertedAppearance();
  const QRect handle =
      slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
  const QPoint centre = label.mapFrom(&window, slider.mapTo(&window, handle.center()));
  return centre.y() + 0.5;
}

} // namespace

class SliderAlignmentTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY(work_.isValid());
    QVERIFY(QDir::setCurrent(work_.path())); // the window writes its parameter files here
    QVERIFY(picture_.load(DATA_DIR "/phantom.png"));
    scale_ = phantom_picture::heightScale(picture_, 15 * 2.8);
    QVERIFY(scale_.found);
  }

  void handleLevelWithHeight_data() {
    QTest::addColumn<int>("height");
    QTest::newRow("-80 cm") << -80;
    QTest::newRow("0 cm") << 0;
    QTest::newRow("95 cm") << 95;
  }

  void handleLevelWithHeight() {
    QFETCH(int, height);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* slider = window.findChild<QSlider*>("verticalSlider");
    auto* label = window.findChild<QLabel*>("label_phantom");
    QVERIFY(slider && label);
    slider->setValue(height);
    QCOMPARE(slider->value(), height);
    QApplication::processEvents();
    const double handle = handleCentre(*slider, *label, window);
    const double drawn = scale_.yOf(height);
    // The figures the drawing program's comment records, for a re-measure.
    qInfo("%d cm: handle centre at label_phantom y = %.1f, the picture has %d cm at y = %.1f",
          height, handle, height, drawn);
    QVERIFY2(
        qAbs(handle - drawn) <= 2,
        qPrintable(
            QString("handle at row %1, %2 cm drawn at %3").arg(handle).arg(height).arg(drawn)));
  }

private:
  QTemporaryDir work_;
  QImage picture_;
  phantom_picture::HeightScale scale_;
};

QTEST_MAIN(SliderAlignmentTest)
#include "slider_alignment_test.moc"
