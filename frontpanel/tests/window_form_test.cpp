// The control window as it opens: every widget of the form with its place,
// caption, default and font, and what the start leaves on disk.

#include "window_fixture.h"

#include "frontpanel/window_defaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>

using fixture::Files;

namespace {

// One expected widget. The rectangle is relative to the parent, which is given by object name, and
// the widget's own name also serves as the tag of its test row.
struct WidgetRow {
  const char* name;
  const char* kind;
  const char* parent;
  QRect rect;
  const char* caption; // group-box title, label or button text
  // Font words: "DejaVu Sans <size>", "bold" (weight 75), "normal" (weight
  // 50 set on the widget), "italic", "upright" (set on the widget),
  // "underline"; empty for the application's font, inherited.
  const char* font;
};

// The form, in creation order.
// clang-format off
const WidgetRow kForm[] = {
    {"groupBox", "QGroupBox", "centralWidget", {10, 10, 241, 511}, "Source def.", ""},
    {"groupBox_2", "QGroupBox", "groupBox", {0, 70, 231, 71}, " Discrete Source", ""},
    {"textEdit_2", "QTextEdit", "groupBox", {110, 100, 111, 31}, "", ""},
    {"label_2", "QLabel", "groupBox", {10, 110, 91, 17}, "Energy (MeV)", ""},
    {"groupBox_3", "QGroupBox", "groupBox", {0, 150, 231, 191}, " Spectrum Source", ""},
    {"textEdit_4", "QTextEdit", "groupBox_3", {110, 70, 111, 51}, "", ""},
    {"label_4", "QLabel", "groupBox_3", {10, 90, 91, 17}, "Energy (MeV)", ""},
    {"label_3", "QLabel", "groupBox", {10, 190, 91, 17}, "N points", ""},
    {"textEdit_3", "QTextEdit", "groupBox", {110, 180, 111, 31}, "", ""},
    {"textEdit_5", "QTextEdit", "groupBox", {110, 280, 111, 51}, "", ""},
    {"label_5", "QLabel", "groupBox", {10, 300, 91, 17}, "Prob. Energy", ""},
    {"label_6", "QLabel", "groupBox", {10, 360, 81, 17}, "Particle", ""},
    {"textEdit_6", "QTextEdit", "groupBox", {110, 350, 111, 31}, "", ""},
    {"textEdit_7", "QTextEdit", "groupBox", {110, 390, 111, 31}, "", "DejaVu Sans 8"},
    {"label_7", "QLabel", "groupBox", {10, 400, 81, 17}, "Source mat", ""},
    {"textEdit_8", "QTextEdit", "groupBox", {110, 430, 111, 31}, "", ""},
    {"label_8", "QLabel", "groupBox", {10, 440, 81, 17}, "Source den", ""},
    {"label_9", "QLabel", "groupBox", {10, 480, 81, 17}, "Source rad", ""},
    {"textEdit_9", "QTextEdit", "groupBox", {110, 470, 111, 31}, "", ""},
    {"radioButton", "QRadioButton", "groupBox", {10, 30, 106, 23}, "Discrete", ""},
    {"radioButton_2", "QRadioButton", "groupBox", {120, 30, 106, 23}, "Spectrum", ""},
    {"groupBox_4", "QGroupBox", "centralWidget", {260, 10, 181, 151}, "Transport mode", ""},
    {"textEdit_10", "QTextEdit", "groupBox_4", {50, 30, 121, 31}, "", ""},
    {"label_10", "QLabel", "groupBox_4", {10, 40, 41, 17}, "mode", ""},
    {"label_11", "QLabel", "groupBox_4", {10, 80, 41, 17}, "tally", ""},
    {"textEdit_11", "QTextEdit", "groupBox_4", {50, 70, 121, 31}, "", ""},
    {"label_18", "QLabel", "groupBox_4", {10, 120, 41, 17}, "imp", ""},
    {"textEdit_16", "QTextEdit", "groupBox_4", {50, 110, 121, 31}, "", ""},
    {"groupBox_5", "QGroupBox", "centralWidget", {260, 160, 181, 361}, "Dynamics", ""},
    {"textEdit", "QTextEdit", "groupBox_5", {70, 30, 101, 31}, "", ""},
    {"label", "QLabel", "groupBox_5", {10, 40, 61, 17}, "N coord.", ""},
    {"label_12", "QLabel", "groupBox_5", {10, 120, 51, 17}, "x (cm)", ""},
    {"textEdit_12", "QTextEdit", "groupBox_5", {70, 70, 101, 121}, "", ""},
    {"textEdit_13", "QTextEdit", "groupBox_5", {70, 200, 101, 121}, "", ""},
    {"label_13", "QLabel", "groupBox_5", {10, 250, 51, 17}, "y (cm)", ""},
    {"pushButton", "QPushButton", "groupBox_5", {20, 330, 141, 31}, "Graphical input", ""},
    {"verticalSlider", "QSlider", "centralWidget", {470, 10, 31, 511}, "", ""},
    {"label_phantom", "QLabel", "centralWidget", {510, 9, 203, 516}, "", ""},
    {"textBrowser", "QTextBrowser", "centralWidget", {600, 20, 221, 111}, "", "bold"},
    {"progressBar", "QProgressBar", "centralWidget", {600, 160, 221, 23}, "", "bold italic"},
    {"label_14", "QLabel", "centralWidget", {600, 0, 101, 17}, "Output prints:", ""},
    {"label_15", "QLabel", "centralWidget", {600, 140, 131, 17}, "Source height (%):", ""},
    {"groupBox_6", "QGroupBox", "centralWidget", {600, 190, 221, 331}, "Run parameters:", ""},
    {"textEdit_14", "QTextEdit", "groupBox_6", {60, 30, 151, 31}, "", "DejaVu Sans 10"},
    {"label_16", "QLabel", "groupBox_6", {20, 40, 31, 17}, "nps", "DejaVu Sans 10"},
    {"label_17", "QLabel", "groupBox_6", {10, 80, 71, 20}, "MCNP path", "DejaVu Sans 10"},
    {"textEdit_15", "QTextEdit", "groupBox_6", {90, 70, 121, 31}, "", "DejaVu Sans 10"},
    {"pushButton_3", "QPushButton", "groupBox_6", {40, 150, 151, 51}, "Generate phantom(s)", "underline"},
    {"pushButton_4", "QPushButton", "groupBox_6", {40, 210, 151, 31}, "Run MCNP", "underline"},
    {"pushButton_5", "QPushButton", "groupBox_6", {40, 250, 151, 31}, "Clear", "normal underline"},
    {"pushButton_6", "QPushButton", "groupBox_6", {40, 290, 151, 31}, "Quit", "bold upright underline"},
    {"label_19", "QLabel", "groupBox_6", {20, 120, 61, 20}, "mat. opt.", "DejaVu Sans 10"},
    {"textEdit_17", "QTextEdit", "groupBox_6", {90, 110, 121, 31}, "", "DejaVu Sans 10"},
};
// clang-format on

QString captionOf(const QWidget* widget) {
  // Kinds without a caption, such as text fields and sliders, fall through to a null string, which
  // compares equal to the "" in their rows. Radio buttons and push buttons share the last branch.
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
    return box->title();
  }
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    return label->text();
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return button->text();
  }
  return QString();
}

// A text field's content at start: its default from the window's table.
QString defaultOf(const QString& widget) {
  // A widget absent from the table gives an empty string, which is also what contentOf returns for
  // labels, group boxes and buttons, so one comparison serves all rows.
  for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
    if (widget == field.widget) {
      return field.text;
    }
  }
  return QString();
}

QString contentOf(const QWidget* widget) {
  // QTextBrowser derives from QTextEdit, so the output pane is read here too. The slider's number
  // becomes text to match the form in which the defaults are kept.
  if (auto* field = qobject_cast<const QTextEdit*>(widget)) {
    return field->toPlainText();
  }
  if (auto* slider = qobject_cast<const QSlider*>(widget)) {
    return QString::number(slider->value());
  }
  if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
    return box->isChecked() ? "all" : "none";
  }
  return QString();
}

// Compares a widget's font with the words of its row, filling in family and size from the
// application's font where the row names none. A failed check returns from this helper alone, so
// the calling test still runs the statements after the call.
void checkFont(const QWidget* widget, const QString& words) {
  const QFont font = widget->font();
  const QFont standard = QApplication::font();
  if (words.isEmpty()) {
    // Equal fonts are not enough: a widget given a copy of the application's font would look the
    // same, but this attribute shows that a font was set on it.
    QVERIFY2(!widget->testAttribute(Qt::WA_SetFont), "the widget has a font of its own");
    QCOMPARE(font, standard);
    return;
  }
  QString family = standard.family();
  int pointSize = standard.pointSize();
  if (words.startsWith("DejaVu Sans ")) {
    family = "DejaVu Sans";
    // The prefix is 12 characters long, so "DejaVu Sans 10" leaves "10". The whole rest must be a
    // number; a style word after the size would turn it into 0, so a row has either a size or
    // style words.
    pointSize = words.mid(12).toInt();
  }
  QCOMPARE(font.family(), family);
  QCOMPARE(font.pointSize(), pointSize);
  const QStringList flags = words.split(' ');
  // These are the weights of Qt 5's scale, where 50 is normal and 75 is bold. Rows without "bold"
  // have to come out at 50, whether or not they say "normal".
  QCOMPARE(font.weight(), flags.contains("bold") ? 75 : 50);
  QCOMPARE(font.bold(), flags.contains("bold"));
  QCOMPARE(font.italic(), flags.contains("italic"));
  QCOMPARE(font.underline(), flags.contains("underline"));
  if (flags.contains("normal") || flags.contains("bold")) {
    // The resolve mask records which properties were set explicitly. Without it "normal" could not
    // be told from an inherited weight, as both read 50.
    QVERIFY2(font.resolve() & QFont::WeightResolved, "weight not set on the widget");
  }
  if (flags.contains("upright") || flags.contains("italic")) {
    QVERIFY2(font.resolve() & QFont::StyleResolved, "style not set on the widget");
  }
}

} // namespace

// Each test makes its working directory before its window, so the window is destroyed first, while
// the directory is still current. Nothing carries over from one test to the next, which lets them
// run alone or in any order.
class WindowFormTest : public QObject {
  Q_OBJECT

private slots:
  void widgetTable_data() {
    QTest::addColumn<int>("row");
    // The column carries an index, not the row itself, because a column's type must be known to
    // Qt's meta-type system and an int already is.
    for (int row = 0; row < int(std::size(kForm)); ++row) {
      QTest::newRow(kForm[row].name) << row;
    }
  }

  void widgetTable() {
    QFETCH(int, row);
    const WidgetRow& expected = kForm[row];
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    // The search covers all descendants, so a second widget with the same name fails the test as
    // surely as a missing one.
    const auto found = window->findChildren<QWidget*>(expected.name);
    QCOMPARE(found.size(), 1);
    const QWidget* widget = found.first();
    // Compares the text of the exact class name, so a subclass in place of the expected class
    // fails.
    QCOMPARE(widget->metaObject()->className(), expected.kind);
    QVERIFY(widget->parentWidget() != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), QString(expected.parent));
    // The QString forces a comparison of text; two char pointers would be compared by address.
    if (expected.name == QString("label_17")) {
      // The MCNP path label is as described but as wide as its text in its
      // font, which 71 pixels cut to "MCNP patl", and still clear of its field.
      const auto* label = static_cast<const QLabel*>(widget);
      const int needed = label->fontMetrics().horizontalAdvance(label->text());
      QCOMPARE(widget->geometry().topLeft(), expected.rect.topLeft());
      QCOMPARE(widget->height(), expected.rect.height());
      QVERIFY2(widget->width() >= needed, qPrintable(QString::number(widget->width())));
      // Both widgets sit in groupBox_6, so their coordinates can be compared. right() is x + width
      // - 1: with the label at 10 and the field at 90, a width of 80 ends at 89 and passes, while
      // 81 ends at 90 and fails.
      QVERIFY(widget->geometry().right() < window->findChild<QWidget*>("textEdit_15")->x());
    } else {
      QCOMPARE(widget->geometry(), expected.rect);
    }
    QCOMPARE(captionOf(widget), QString(expected.caption));
    // The output pane opens with a banner, so its expected text is given here instead of being
    // looked up among the field defaults.
    const QString content = expected.name == QString("textBrowser") ? "****output prints****"
                                                                    : defaultOf(expected.name);
    QCOMPARE(contentOf(widget), content);
    checkFont(widget, expected.font);
    // True only when the parents are shown as well, so a hidden group box fails the rows of its
    // children.
    QVERIFY(widget->isVisible());
  }

  // Later widgets lie over earlier ones: the fields over the frames of the
  // group boxes they sit in, so they, not the frames, take the clicks.
  void widgetsCreatedInFormOrder() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    QStringList expected;
    for (const WidgetRow& row : kForm) {
      expected << row.name;
    }
    QStringList created;
    // findChildren goes depth first, naming a parent before its children and siblings in stacking
    // order. The rows of the form follow the same walk: groupBox_3, then its textEdit_4 and
    // label_4, then label_3 of the outer box.
    for (const QWidget* widget : window->centralWidget()->findChildren<QWidget*>()) {
      // Leaves out the inner parts that Qt gives its widgets, such as viewports and scroll bars,
      // and widgets that are not in the table.
      if (expected.contains(widget->objectName())) {
        created << widget->objectName();
      }
    }
    QCOMPARE(created, expected);
    QCOMPARE(window->centralWidget()->objectName(), QString("centralWidget"));
  }

  // Checks the window around the form. Its expected height is 582 + 132 = 714 pixels, so a change
  // in the study panel's rows or gap has to be carried into that sum.
  void windowFrame() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    QCOMPARE(window->objectName(), QString("MainWindow"));
    QCOMPARE(window->windowTitle(), QString("Quorvelin"));
    // The described form, and the study panel of three rows (126 pixels and
    // a gap of 6) under it.
    QCOMPARE(window->size(), QSize(829, 582 + 132));
    QCOMPARE(window->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!window->autoFillBackground());
    QVERIFY(window->menuBar()->actions().isEmpty());
    // menuBar() creates an empty bar when the window has none, so it is the name that proves the
    // form made its own. The same holds for statusBar() below.
    QCOMPARE(window->menuBar()->objectName(), QString("menuBar"));
    auto* toolBar = window->findChild<QToolBar*>("mainToolBar");
    QVERIFY(toolBar != nullptr);
    QCOMPARE(window->toolBarArea(toolBar), Qt::TopToolBarArea);
    QVERIFY(toolBar->actions().isEmpty());
    QCOMPARE(window->statusBar()->objectName(), QString("statusBar"));

    auto* slider = window->findChild<QSlider*>("verticalSlider");
    QCOMPARE(slider->orientation(), Qt::Vertical);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);
    // The slider and the progress bar have the same range, 175 steps from -80 to 95, so one height
    // value fits both without conversion.
    QCOMPARE(slider->minimum(), -80);
    QCOMPARE(slider->maximum(), 95);
    auto* progress = window->findChild<QProgressBar*>("progressBar");
    QCOMPARE(progress->minimum(), -80);
    QCOMPARE(progress->maximum(), 95);
    QVERIFY(window->findChild<QTextBrowser*>("textBrowser")->isReadOnly());
    QVERIFY(!window->findChild<QPushButton*>("pushButton_6")->isFlat());
  }

  // What a start shows and leaves on disk, whatever an earlier run left.
  void start_data() {
    QTest::addColumn<Files>("before");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<Files>("after");
    QTest::addColumn<QSize>("picture");

    QTest::newRow("empty directory")
        << Files{} << false << Files{{"crdinptype.tmp", "1"}} << QSize();
    // Only crdinptype.tmp goes back to 1; the source type and height of the earlier run stay on
    // disk untouched.
    QTest::newRow("graphical input left by an earlier run")
        << Files{{"crdinptype.tmp", "2"}, {"stype.tmp", "2"}, {"z.tmp", "35"}} << false
        << Files{{"crdinptype.tmp", "1"}, {"stype.tmp", "2"}, {"z.tmp", "35"}} << QSize();
    // The links are missing from the expected files because files() skips the pictures by name.
    // The expected size is that of label_phantom in the form, 203 by 516.
    QTest::newRow("with the pictures")
        << Files{} << true << Files{{"crdinptype.tmp", "1"}} << QSize(203, 516);
    // A directory under that name makes the write fail whatever the user's rights, where a
    // read-only file would not stop root. The window still has to open and leave the directory in
    // place.
    QTest::newRow("crdinptype.tmp cannot be written")
        << Files{{"crdinptype.tmp", fixture::kDirectory}} << false
        << Files{{"crdinptype.tmp", fixture::kDirectory}} << QSize();
  }

  void start() {
    QFETCH(Files, before);
    QFETCH(bool, pictures);
    QFETCH(Files, after);
    QFETCH(QSize, picture);
    fixture::WorkingDirectory dir;
    // Files and pictures have to be in place before the window opens, since its start is what is
    // being tested.
    dir.put(before);
    if (pictures) {
      dir.linkPictures();
    }
    auto window = fixture::openWindow();
    QCOMPARE(dir.files(), after);

    auto* output = window->findChild<QTextBrowser*>("textBrowser");
    QCOMPARE(output->toPlainText(), QString("****output prints****"));
    QCOMPARE(fixture::colourRuns(*output->document()), QStringList{"green"});
    const int height = defaultOf("verticalSlider").toInt();
    QCOMPARE(window->findChild<QSlider*>("verticalSlider")->value(), height);
    auto* progress = window->findChild<QProgressBar*>("progressBar");
    QCOMPARE(progress->value(), height);
    // Multiplying before dividing keeps the integer result exact to the percent, rounded down as
    // the bar does it: a height of 35 would give 115 * 100 / 175 = 65. The ends of the range give
    // 0 and 100.
    QCOMPARE(progress->text(), QString("%1%").arg((height + 80) * 100 / 175));
    // Neither source type is chosen at the start, even in the row where stype.tmp holds 2 from an
    // earlier run.
    QVERIFY(!window->findChild<QRadioButton*>("radioButton")->isChecked());
    QVERIFY(!window->findChild<QRadioButton*>("radioButton_2")->isChecked());
    const QPixmap shown = window->findChild<QLabel*>("label_phantom")->pixmap(Qt::ReturnByValue);
    // A null pixmap has size 0 by 0, but the QSize() in the rows is -1 by -1, so the missing
    // picture is mapped to it explicitly.
    QCOMPARE(shown.isNull() ? QSize() : shown.size(), picture);
    // With scaling off the picture is drawn at its own size, so the size compared above is also
    // the size on screen.
    QVERIFY(!window->findChild<QLabel*>("label_phantom")->hasScaledContents());
  }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(WindowFormTest)
#include "window_form_test.moc"
