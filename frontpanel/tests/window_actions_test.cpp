// The control window's actions, driven through its widgets in a temporary
// working directory with stand-ins for the programs it starts.

#include "window_fixture.h"

#include "frontpanel/window_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using fixture::Files;
using fixture::with;
using fixture::without;

namespace {

// The default text of the field that Generate copies to `file`.
QString d(const char* file) {
  return QString::fromUtf8(frontpanel::defaultForFile(file).data(),
                           int(frontpanel::defaultForFile(file).size()));
}

// The summary of a Generate from the default fields with typed coordinates,
// from the particle line on.
const QString kCommonSummary =
    d("part.tmp") + "\n" + d("smat.tmp") + "\n" + d("sden.tmp") + " g/cm3\n" + d("r.tmp") +
    " cm\n" + "mode: " + d("mode.tmp") + "\n" + "tally: " + d("tally.tmp") + "\n" +
    "imp: " + d("imp.tmp") + "\n" + "no. coord: " + d("n.tmp") + "\n" + "x coord: " + d("x.tmp") +
    "\n" + "y coord: " + d("y.tmp") + "\n" + "nps: " + d("nps.tmp") + "\n" +
    "mcnp path: " + d("mcnpath.tmp") + "\n" + "mat. def.: " + d("matx.tmp") + "\n";
// With the discrete source: 21 lines, so the output area holds 22 blocks,
// the last one empty after the final line break.
const QString kDiscreteSummary = "Discrete source\n" + d("energy.tmp") + " MeV\n" + kCommonSummary;
const QString kSpectrumSummary = "Spectrum source\n" + d("nspc.tmp") + " number of points\n" +
                                 d("espc.tmp") + " MeV\n" + d("pspc.tmp") + "\n" + kCommonSummary;

// The files a Generate writes from the default fields with typed coordinates
// and the slider where it starts, beside crdinptype.tmp of the start.
const Files kCommonFiles = [] {
  Files files = {{"crdinptype.tmp", "1"}};
  for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
    if (field.when == frontpanel::WrittenWhen::always ||
        field.when == frontpanel::WrittenWhen::typed ||
        field.when == frontpanel::WrittenWhen::option) {
      files.insert(field.file, field.text);
    }
  }
  return files;
}();
const Files kDiscreteFiles =
    with(kCommonFiles, {{"stype.tmp", "1"}, {"energy.tmp", d("energy.tmp").toUtf8()}});

// The spectrum files of an earlier run, which a discrete Generate leaves.
const Files kOldSpectrum = {{"nspc.tmp", "3"}, {"espc.tmp", "1.1\n1.2\n1.3"}, {"pspc.tmp", "0.3"}};

const QString kDone = "phantom generator running...\nphantom generator done!\n";

template <class T> T* find(MainWindow& window, const char* name) {
  auto* widget = window.findChild<T*>(name);
  QTEST_ASSERT(widget != nullptr);
  return widget;
}

QTextBrowser* outputArea(MainWindow& window) {
  return find<QTextBrowser>(window, "textBrowser");
}

// Whether the process runs (a zombie, which only waits for its parent, does
// not).
bool isRunning(const QByteArray& pid) {
  QFile stat("/proc/" + pid + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// A left-button press on `button` that leaves it before the button comes up.
void pressAndLeave(QPushButton* button) {
  QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  const QPoint away(-20, -20);
  QMouseEvent move(QEvent::MouseMove, away, button->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(button, &move);
  QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, away);
}

} // namespace

class WindowActionsTest : public QObject {
  Q_OBJECT

private slots:
  // "Generate phantom(s)" after the actions of the row: the output area, what
  // reached the terminal, the files of the working directory and the
  // generator's calls, each with z.tmp as the generator found it.
  void generate_data() {
    QTest::addColumn<Files>("before");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<Files>("after");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("defaults, discrete")
        << kOldSpectrum << QStringList{"radioButton"} << kDiscreteSummary
        << QStringList{"black on cyan"} << with(kDiscreteFiles, kOldSpectrum)
        << QStringList{"args=0 z=-80"};
    QTest::newRow("defaults, spectrum")
        << Files{{"energy.tmp", "9.9"}} << QStringList{"radioButton_2"} << kSpectrumSummary
        << QStringList{"black on cyan"}
        << with(kCommonFiles, {{"stype.tmp", "2"},
                               {"energy.tmp", "9.9"},
                               {"nspc.tmp", d("nspc.tmp").toUtf8()},
                               {"espc.tmp", d("espc.tmp").toUtf8()},
                               {"pspc.tmp", d("pspc.tmp").toUtf8()}})
        << QStringList{"args=0 z=-80"};
    QTest::newRow("after graphical input")
        << Files{} << QStringList{"radioButton", "pushButton"}
        << QString(kDiscreteSummary)
               .replace("no. coord: " + d("n.tmp") + "\nx coord: " + d("x.tmp") +
                            "\ny coord: " + d("y.tmp") + "\n",
                        "graphical input\n")
        << QStringList{"black on cyan"}
        << with(kDiscreteFiles, {{"crdinptype.tmp", "2"},
                                 {"n.tmp", "2\n"},
                                 {"x.tmp", "10\n20\n"},
                                 {"y.tmp", "-30\n-40\n"}})
        << QStringList{"args=0 z=-80"};
    QTest::newRow("after clear")
        << Files{} << QStringList{"radioButton", "pushButton_5"}
        << QString("Discrete source\n MeV\n\n\n g/cm3\n cm\nmode: \ntally: \nimp: \n"
                   "no. coord: \nx coord: \ny coord: \nnps: \nmcnp path: \nmat. def.: at%\n")
        << QStringList{"black on cyan"}
        << Files{{"crdinptype.tmp", "1"}, {"stype.tmp", "1"}, {"energy.tmp", ""},
                 {"part.tmp", ""},        {"smat.tmp", ""},   {"sden.tmp", ""},
                 {"r.tmp", ""},           {"mode.tmp", ""},   {"tally.tmp", ""},
                 {"imp.tmp", ""},         {"n.tmp", ""},      {"x.tmp", ""},
                 {"y.tmp", ""},           {"nps.tmp", ""},    {"mcnpath.tmp", ""},
                 {"matx.tmp", "at%"},     {"z.tmp", "-80"},   {"organs.tmp", "none"}}
        << QStringList{"args=0 z=-80"};
    // No source type chosen: the output area is not cleared, and the summary
    // goes in at the cursor, in front of the text of the start.
    QTest::newRow("fresh directory, no source type")
        << Files{} << QStringList{} << kCommonSummary + "****output prints****"
        << QStringList{"black on cyan", "green"} << kCommonFiles << QStringList{"args=0 z=-80"};
    QTest::newRow("source type left by an earlier run")
        << Files{{"stype.tmp", "2"}} << QStringList{} << kSpectrumSummary
        << QStringList{"black on cyan"}
        << with(kCommonFiles, {{"stype.tmp", "2"},
                               {"nspc.tmp", d("nspc.tmp").toUtf8()},
                               {"espc.tmp", d("espc.tmp").toUtf8()},
                               {"pspc.tmp", d("pspc.tmp").toUtf8()}})
        << QStringList{"args=0 z=-80"};
    // The decks get the height the window shows, not an earlier run's.
    QTest::newRow("height left by an earlier run")
        << Files{{"z.tmp", "35"}} << QStringList{"radioButton"} << kDiscreteSummary
        << QStringList{"black on cyan"} << kDiscreteFiles << QStringList{"args=0 z=-80"};
    QTest::newRow("slider moved") << Files{} << QStringList{"verticalSlider:Up", "radioButton"}
                                  << kDiscreteSummary << QStringList{"black on cyan"}
                                  << with(kDiscreteFiles, {{"z.tmp", "-79"}})
                                  << QStringList{"args=0 z=-79"};
    QTest::newRow("spectrum, then discrete again")
        << Files{} << QStringList{"radioButton_2", "radioButton"} << kDiscreteSummary
        << QStringList{"black on cyan"} << kDiscreteFiles << QStringList{"args=0 z=-80"};
    QTest::newRow("x list ending with an empty line")
        << Files{} << QStringList{"radioButton", "textEdit_12=-100\n-140\n-180\n-200\n"}
        << QString(kDiscreteSummary).replace("-200\n", "-200\n\n") << QStringList{"black on cyan"}
        << with(kDiscreteFiles, {{"x.tmp", "-100\n-140\n-180\n-200\n"}})
        << QStringList{"args=0 z=-80"};
  }

  void generate() {
    QFETCH(Files, before);
    QFETCH(QStringList, actions);
    QFETCH(QString, output);
    QFETCH(QStringList, colours);
    QFETCH(Files, after);
    QFETCH(QStringList, calls);
    fixture::WorkingDirectory dir;
    dir.put(before);
    dir.installGenerator(0);
    dir.installPathEditor(0);
    auto window = fixture::openWindow();
    fixture::act(*window, actions);

    const QString terminal = fixture::terminalOf([&] { fixture::act(*window, {"pushButton_3"}); });
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()), colours);
    QCOMPARE(terminal, kDone);
    QCOMPARE(dir.files(), after);
    QCOMPARE(dir.generatorCalls(), calls);
  }

  // A Generate that fails is never reported as done: a parameter file that
  // cannot be written keeps the generator from starting, and a generator
  // that cannot start or fails is reported as failed, with its own
  // diagnostics under the failure line and on the terminal's error stream.
  void generateFailures_data() {
    QTest::addColumn<Files>("before");
    QTest::addColumn<int>("generator");          // its exit status; -1: no generator
    QTest::addColumn<QByteArray>("diagnostics"); // what the generator writes to stderr
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<int>("calls");

    QTest::newRow("energy.tmp cannot be written")
        << Files{{"energy.tmp", fixture::kDirectory}} << 0 << QByteArray()
        << QString(kDiscreteSummary)
               .replace("0.661 MeV\n", "0.661 MeV\ncould not write energy.tmp\n")
               .append("phantom generator not started\n")
        << QString("phantom generator running...\n") << QString() << 0;
    QTest::newRow("x.tmp and mcnpath.tmp cannot be written")
        << Files{{"x.tmp", fixture::kDirectory}, {"mcnpath.tmp", fixture::kDirectory}} << 0
        << QByteArray()
        << QString(kDiscreteSummary)
               .replace("-200\n", "-200\ncould not write x.tmp\n")
               .replace("/bin/mcnp5\n", "/bin/mcnp5\ncould not write mcnpath.tmp\n")
               .append("phantom generator not started\n")
        << QString("phantom generator running...\n") << QString() << 0;
    QTest::newRow("z.tmp cannot be written")
        << Files{{"z.tmp", fixture::kDirectory}} << 0 << QByteArray()
        << kDiscreteSummary + "could not write z.tmp\nphantom generator not started\n"
        << QString("phantom generator running...\n") << QString() << 0;
    QTest::newRow("generator fails, saying why")
        << Files{} << 1
        << QByteArray("deckmaker: energy.tmp: not a number: 'abc'\nsecond line, no line feed")
        << kDiscreteSummary +
               "phantom generator failed!\ndeckmaker: energy.tmp: not a number: 'abc'\n"
               "second line, no line feed\n"
        << QString("phantom generator running...\nphantom generator failed!\n")
        << QString("deckmaker: energy.tmp: not a number: 'abc'\nsecond line, no line feed") << 1;
    QTest::newRow("generator fails silently")
        << Files{} << 3 << QByteArray() << kDiscreteSummary + "phantom generator failed!\n"
        << QString("phantom generator running...\nphantom generator failed!\n") << QString() << 1;
    QTest::newRow("no generator")
        << Files{} << -1 << QByteArray()
        << kDiscreteSummary + "phantom generator failed!\n/bin/sh: 1: ./deckmaker.app: not found\n"
        << QString("phantom generator running...\nphantom generator failed!\n")
        << QString("/bin/sh: 1: ./deckmaker.app: not found\n") << 0;
  }

  void generateFailures() {
    QFETCH(Files, before);
    QFETCH(int, generator);
    QFETCH(QByteArray, diagnostics);
    QFETCH(QString, output);
    QFETCH(QString, terminal);
    QFETCH(QString, errors);
    QFETCH(int, calls);
    fixture::WorkingDirectory dir;
    dir.put(before);
    if (generator >= 0) {
      dir.installGenerator(generator, "printf '%s' \"" + diagnostics + "\" >&2");
    }
    auto window = fixture::openWindow();
    fixture::act(*window, {"radioButton"});

    QString shownErrors;
    const QString shown =
        fixture::terminalOf([&] { fixture::act(*window, {"pushButton_3"}); }, &shownErrors);
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()), QStringList{"black on cyan"});
    QCOMPARE(shown, terminal);
    QCOMPARE(shownErrors, errors);
    QCOMPARE(dir.generatorCalls().size(), calls);
  }

  // With no source type chosen the summary stands in front of the text of
  // the start; the failure lines follow the summary there.
  void generateFailureAtTheCursor() {
    fixture::WorkingDirectory dir;
    dir.installGenerator(1, "echo 'deckmaker: stype.tmp: cannot be opened' >&2");
    auto window = fixture::openWindow();
    fixture::terminalOf([&] { fixture::act(*window, {"pushButton_3"}); });
    QCOMPARE(outputArea(*window)->toPlainText(),
             kCommonSummary + "phantom generator failed!\ndeckmaker: stype.tmp: cannot be opened\n"
                              "****output prints****");
    QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()),
             (QStringList{"black on cyan", "green"}));
  }

  // While the generator runs the window answers: the progress bar counts
  // the run scripts the generator shows, the actions are refused (Clear
  // empties nothing), the fields can still be edited; afterwards the bar
  // shows the height again.
  void whileTheGeneratorRuns() {
    fixture::WorkingDirectory dir;
    // Shows three run scripts, as the generator does after writing its decks,
    // each only once the test has seen the one before.
    dir.installGenerator(0, "for n in 1 2 3 4; do\n"
                            "  while [ ! -e go-$n ]; do sleep 0.02; done\n"
                            "  [ $n = 4 ] || echo \"/bin/mcnp5 i=000$n.i o=000$n.o\"\n"
                            "done\n"
                            "echo not a run script");
    auto window = fixture::openWindow();
    fixture::act(*window, {"radioButton", "textEdit=3"});
    auto* bar = find<QProgressBar>(*window, "progressBar");
    const QString terminal = fixture::terminalOf([&] {
      fixture::click(*window, "pushButton_3");
      QCOMPARE(bar->text(), QString("deck 0 of 3"));
      for (int n = 1; n <= 3; ++n) {
        QFile(QString("go-%1").arg(n)).open(QIODevice::WriteOnly);
        QTRY_COMPARE_WITH_TIMEOUT(bar->text(), QString("deck %1 of 3").arg(n), 10000);
      }
      for (const char* action : {"pushButton_3", "pushButton_4", "pushButton_5", "pushButton",
                                 "radioButton_2", "verticalSlider"}) {
        QVERIFY2(!find<QWidget>(*window, action)->isEnabled(), action);
      }
      QVERIFY(find<QWidget>(*window, "pushButton_6")->isEnabled());
      fixture::click(*window, "pushButton_5");
      QCOMPARE(find<QTextEdit>(*window, "textEdit_2")->toPlainText(), QString("0.661"));
      QVERIFY(find<QTextEdit>(*window, "textEdit_2")->isEnabled());
      QFile("go-4").open(QIODevice::WriteOnly);
      fixture::waitUntilIdle(*window);
    });
    QCOMPARE(terminal, "phantom generator running...\n/bin/mcnp5 i=0001.i o=0001.o\n"
                       "/bin/mcnp5 i=0002.i o=0002.o\n/bin/mcnp5 i=0003.i o=0003.o\n"
                       "not a run script\nphantom generator done!\n");
    QCOMPARE(bar->text(), QString("0%"));
    QCOMPARE(bar->value(), -80);
    QCOMPARE(outputArea(*window)->toPlainText(),
             QString(kDiscreteSummary).replace("no. coord: 4", "no. coord: 3"));
    fixture::act(*window, {"pushButton_5"});
    QCOMPARE(find<QTextEdit>(*window, "textEdit_2")->toPlainText(), QString());
  }

  // A terminal that nobody reads any more does not end the window: the
  // generator's output is dropped and the run ends as usual.
  void terminalGone() {
    fixture::WorkingDirectory dir;
    dir.installGenerator(0, "for i in 1 2 3; do echo /bin/mcnp5 i=000$i.i o=000$i.o; done");
    auto window = fixture::openWindow();
    fixture::act(*window, {"radioButton"});
    int ends[2];
    QVERIFY(::pipe(ends) == 0);
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    ::close(ends[0]);
    fixture::act(*window, {"pushButton_3"});
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    QCOMPARE(dir.generatorCalls().size(), 1);
    QCOMPARE(outputArea(*window)->toPlainText(), kDiscreteSummary);
  }

  // Quit while a program runs asks first: No leaves it running, Yes stops it
  // (and whatever it started) and ends the window with status 0.
  void quitWhileRunning_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("generator") << "pushButton_3";
    QTest::newRow("path editor") << "pushButton";
    QTest::newRow("MCNP run chain") << "pushButton_4";
  }

  void quitWhileRunning() {
    QFETCH(QString, action);
    fixture::WorkingDirectory dir;
    // Each records its pid and that of a program it started, then waits.
    const QByteArray waits = "sleep 60 & echo $$ $! > pids; wait; touch finished";
    dir.installGenerator(0, waits);
    dir.installPathEditor(0, waits);
    dir.put({{"fullrun.sh", "./0001.sh &&\necho run done!\n"}, {"0001.sh", waits + "\n"}});
    auto window = fixture::openWindow();
    fixture::terminalOf([&] {
      fixture::click(*window, action);
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("pids"), 10000);
      fixture::answerNextQuestion("&No");
      fixture::click(*window, "pushButton_6");
      QVERIFY(!find<QWidget>(*window, "pushButton_3")->isEnabled());

      fixture::answerNextQuestion("&Yes");
      QTimer::singleShot(0, [&] { fixture::click(*window, "pushButton_6"); });
      QTimer guard;
      guard.setSingleShot(true);
      connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
      guard.start(20000);
      QCOMPARE(QCoreApplication::exec(), 0);
    });
    QFile pids("pids");
    QVERIFY(pids.open(QIODevice::ReadOnly));
    for (const QByteArray& pid : pids.readAll().simplified().split(' ')) {
      QVERIFY2(!isRunning(pid), "a stopped program still runs: " + pid);
    }
    QVERIFY(!QFile::exists("finished"));
  }
  // A press that leaves the button before it comes up prints the running
  // line and generates nothing.
  void generatePressedAndLeft() {
    fixture::WorkingDirectory dir;
    dir.installGenerator(0);
    auto window = fixture::openWindow();
    const QString terminal =
        fixture::terminalOf([&] { pressAndLeave(find<QPushButton>(*window, "pushButton_3")); });
    QCOMPARE(terminal, QString("phantom generator running...\n"));
    QCOMPARE(dir.files(), (Files{{"crdinptype.tmp", "1"}}));
    QVERIFY(dir.generatorCalls().isEmpty());
    QCOMPARE(outputArea(*window)->toPlainText(), QString("****output prints****"));
  }

  // Closing the window while a program runs asks as Quit does; No keeps the
  // window open and the program running.
  void closeWhileRunning() {
    fixture::WorkingDirectory dir;
    dir.installGenerator(0, "while [ ! -e go ]; do sleep 0.02; done");
    auto window = fixture::openWindow();
    fixture::terminalOf([&] {
      fixture::click(*window, "pushButton_3");
      fixture::answerNextQuestion("&No");
      QVERIFY(!window->close());
      QVERIFY(window->isVisible());
      QVERIFY(!find<QWidget>(*window, "pushButton_3")->isEnabled());
      QFile("go").open(QIODevice::WriteOnly);
      fixture::waitUntilIdle(*window);
    });
    QVERIFY(window->close());
  }

  // "Graphical input": the radius and the coordinate input type go to disk
  // before the path editor starts; its closing message depends on its
  // status.
  void graphicalInput_data() {
    QTest::addColumn<int>("pathEditor"); // its exit status; -1: no path editor
    QTest::addColumn<QString>("output");
    QTest::addColumn<Files>("after");
    QTest::addColumn<QStringList>("calls");

    const Files before = {{"crdinptype.tmp", "2"}, {"r.tmp", "2.5"}, {"n.tmp", "4"}};
    QTest::newRow("path editor ends well")
        << 0 << QString("SFML Run Done! \n**Coordinates Saved**")
        << with(before, {{"n.tmp", "2\n"}, {"x.tmp", "10\n20\n"}, {"y.tmp", "-30\n-40\n"}})
        << QStringList{"args=0 r=2.5 crdinptype=2"};
    // Its own reason follows the failure lines.
    QTest::newRow("path editor fails") << 255
                                       << QString("SFML Run Failed!\n**Coordinates Not Recorded**\n"
                                                  "Error while loading phantom texture")
                                       << before << QStringList{"args=0 r=2.5 crdinptype=2"};
    QTest::newRow("no path editor") << -1
                                    << QString("SFML Run Failed!\n**Coordinates Not Recorded**\n"
                                               "/bin/sh: 1: ./pathpicker.app: not found")
                                    << before << QStringList{};
  }

  void graphicalInput() {
    QFETCH(int, pathEditor);
    QFETCH(QString, output);
    QFETCH(Files, after);
    QFETCH(QStringList, calls);
    fixture::WorkingDirectory dir;
    dir.put({{"n.tmp", "4"}});
    if (pathEditor >= 0) {
      dir.installPathEditor(pathEditor,
                            pathEditor == 0 ? "" : "echo Error while loading phantom texture >&2");
    }
    auto window = fixture::openWindow();
    fixture::terminalOf([&] { fixture::act(*window, {"textEdit_9=2.5", "pushButton"}); });
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()), QStringList{"black on green"});
    QCOMPARE(dir.files(), after);
    QCOMPARE(dir.pathEditorCalls(), calls);
  }

  // The height slider: z.tmp after each key, the output area and the
  // progress bar at the end.
  void slider_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("heights"); // z.tmp after each key; "-" for none
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("progressText");

    QTest::newRow("two steps up") << QStringList{"Up", "Up"} << QStringList{"-79", "-78"}
                                  << QString("-78 cm") << -78 << QString("1%");
    QTest::newRow("to the top") << QStringList{"End"} << QStringList{"95"} << QString("95 cm") << 95
                                << QString("100%");
    QTest::newRow("a page up") << QStringList{"PageUp"} << QStringList{"-70"} << QString("-70 cm")
                               << -70 << QString("5%");
    QTest::newRow("down at the bottom") << QStringList{"Down"} << QStringList{"-"}
                                        << QString("****output prints****") << -80 << QString("0%");
  }

  void slider() {
    QFETCH(QStringList, keys);
    QFETCH(QStringList, heights);
    QFETCH(QString, output);
    QFETCH(int, progress);
    QFETCH(QString, progressText);
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    QStringList written;
    for (const QString& key : keys) {
      fixture::act(*window, {"verticalSlider:" + key});
      const Files files = dir.files();
      written << (files.contains("z.tmp") ? QString(files.value("z.tmp")) : QString("-"));
    }
    QCOMPARE(written, heights);
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    if (heights.last() != "-") {
      QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()),
               QStringList{"black on yellow"});
    }
    QCOMPARE(find<QProgressBar>(*window, "progressBar")->value(), progress);
    QCOMPARE(find<QProgressBar>(*window, "progressBar")->text(), progressText);
  }

  // The source-type buttons: stype.tmp and the output area, in the colours
  // the last action set.
  void sourceType_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QByteArray>("sourceType");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("colours");

    QTest::newRow("discrete") << QStringList{"radioButton"} << QByteArray("1")
                              << QString("Discrete") << QStringList{"green"};
    QTest::newRow("spectrum, then discrete")
        << QStringList{"radioButton_2", "radioButton"} << QByteArray("1") << QString("Discrete")
        << QStringList{"green"};
    QTest::newRow("discrete, then spectrum")
        << QStringList{"radioButton", "radioButton_2"} << QByteArray("2") << QString("Spectrum")
        << QStringList{"green"};
    QTest::newRow("discrete twice") << QStringList{"radioButton", "radioButton"} << QByteArray("1")
                                    << QString("Discrete") << QStringList{"green"};
    QTest::newRow("after the slider")
        << QStringList{"verticalSlider:Up", "radioButton_2"} << QByteArray("2")
        << QString("Spectrum") << QStringList{"black on yellow"};
  }

  void sourceType() {
    QFETCH(QStringList, actions);
    QFETCH(QByteArray, sourceType);
    QFETCH(QString, output);
    QFETCH(QStringList, colours);
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    fixture::act(*window, actions);
    QCOMPARE(dir.files().value("stype.tmp"), sourceType);
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    QCOMPARE(fixture::colourRuns(*outputArea(*window)->document()), colours);
    const bool discrete = sourceType == "1";
    QCOMPARE(find<QRadioButton>(*window, "radioButton")->isChecked(), discrete);
    QCOMPARE(find<QRadioButton>(*window, "radioButton_2")->isChecked(), !discrete);
  }

  // "Run MCNP": every script made executable, then the chain run; the
  // output area says how it ended, naming the deck that stopped it.
  void runMcnp_data() {
    QTest::addColumn<Files>("before");
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("outputs"); // the MCNP outputs afterwards
    // The window offers the photon transport, built beside it, for a
    // program that cannot be started: answered No.
    QTest::addColumn<bool>("offered");

    // Three run scripts standing in for MCNP runs, each writing its output.
    const Files chain = {
        {"0001.sh", "echo out > 0001.o\n"},
        {"0002.sh", "echo out > 0002.o\n"},
        {"0003.sh", "echo out > 0003.o\n"},
        {"fullrun.sh", "./0001.sh &&\n./0002.sh &&\n./0003.sh &&\necho run done!\n"}};
    QTest::newRow("every deck runs")
        << chain << QString("starting mcnp run...\nrun done!\n")
        << QString("MCNP runs done: 3 decks") << QStringList{"0001.o", "0002.o", "0003.o"} << false;
    QTest::newRow("a deck fails, saying so")
        << with(chain, {{"0002.sh", "echo 'mcnp: 0002.i: fatal error' >&2; exit 1\n"}})
        << QString("starting mcnp run...\n")
        << QString("MCNP runs failed at deck 0002.i\ndecks done before it: 1 of 3\n"
                   "mcnp: 0002.i: fatal error")
        << QStringList{"0001.o"} << false;
    QTest::newRow("a deck fails silently")
        << with(chain, {{"0002.sh", "exit 1\n"}}) << QString("starting mcnp run...\n")
        << QString("MCNP runs failed at deck 0002.i\ndecks done before it: 1 of 3")
        << QStringList{"0001.o"} << false;
    // An output of an earlier run does not count as this run's.
    QTest::newRow("a deck with an old output fails silently")
        << with(chain, {{"0002.sh", "exit 1\n"}, {"0002.o", "old\n"}})
        << QString("starting mcnp run...\n")
        << QString("MCNP runs failed at deck 0002.i\ndecks done before it: 1 of 3")
        << QStringList{"0001.o", "0002.o"} << false;
    // Nothing starts without a chain, or with a program its scripts cannot
    // start; the output area says why.
    QTest::newRow("before any generation")
        << Files{} << QString() << QString("no decks yet: Generate first") << QStringList{}
        << false;
    QTest::newRow("a program that is not installed")
        << with(chain, {{"0002.sh", "/no/such/mcnp5 i=0002.i o=0002.o\n"}}) << QString()
        << QString("cannot run: 0002.sh starts /no/such/mcnp5, which is not found; change the MCNP "
                   "path (mcnpath.tmp) and Generate again")
        << QStringList{} << true;
  }

  // A run script whose program is missing, with the photon transport
  // installed: the window offers it, writes it to the MCNP path field only on
  // Yes, and starts nothing either way. Each button that runs decks asks.
  void missingProgramOffersThePhotonTransport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::newRow("Run MCNP, yes") << "pushButton_4"
                                   << "&Yes";
    QTest::newRow("Run MCNP, no") << "pushButton_4"
                                  << "&No";
    QTest::newRow("Run in parallel, yes") << "pushButton_run"
                                          << "&Yes";
  }

  void missingProgramOffersThePhotonTransport() {
    QFETCH(QString, button);
    QFETCH(QString, answer);
    fixture::WorkingDirectory dir;
    dir.put({{"sequence.dat", "0001.sh\n"},
             {"fullrun.sh", "./0001.sh &&\necho run done!\n"},
             {"0001.i", "deck\n"},
             {"0001.sh", "/no/such/mcnp5 i=0001.i o=0001.o\n"},
             {"photonrun", "#!/bin/sh\ntouch photonrun-ran\n"}});
    QFile::setPermissions("photonrun", QFile::permissions("photonrun") | QFileDevice::ExeOwner);
    dir.installStudyProgram("deckrun", "exit 0");
    auto window = fixture::openWindow();
    const QString before = find<QTextEdit>(*window, "textEdit_15")->toPlainText();
    fixture::answerNextQuestion(answer);
    const QString terminal = fixture::terminalOf([&] { fixture::act(*window, {button}); });
    QCOMPARE(terminal, QString());
    QVERIFY(dir.studyProgramCalls("deckrun").isEmpty());
    QVERIFY(!QFile::exists("photonrun-ran"));
    const QString field = find<QTextEdit>(*window, "textEdit_15")->toPlainText();
    QCOMPARE(field, answer == "&Yes" ? QDir::current().absoluteFilePath("photonrun") : before);
    QVERIFY(outputArea(*window)->toPlainText().startsWith(
        "cannot run: 0001.sh starts /no/such/mcnp5, which is not found"));
  }

  // Before any Generate the study buttons say so and start nothing.
  void studyButtonsBeforeGenerate_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("program");
    QTest::newRow("Check decks") << "pushButton_checkDecks"
                                 << "deckcheck";
    QTest::newRow("Run in parallel") << "pushButton_run"
                                     << "deckrun";
    QTest::newRow("Doses") << "pushButton_doses"
                           << "dosetable";
  }

  void studyButtonsBeforeGenerate() {
    QFETCH(QString, button);
    QFETCH(QString, program);
    fixture::WorkingDirectory dir;
    dir.installStudyProgram(program, "exit 0");
    auto window = fixture::openWindow();
    fixture::act(*window, {button});
    QCOMPARE(outputArea(*window)->toPlainText(), QString("no decks yet: Generate first"));
    QVERIFY(dir.studyProgramCalls(program).isEmpty());
  }

  // A long MCNP path is shown elided in the middle while the field is not
  // edited, the whole path its tooltip; the field's text stays whole and
  // Generate writes all of it.
  void longMcnpPathShownElided() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    const QString path = "/opt/transport/codes/version-6.2/bin/linux-x86_64/mcnp6";
    fixture::act(*window, {"textEdit_15=" + path});
    auto* field = find<QTextEdit>(*window, "textEdit_15");
    field->clearFocus();
    auto* shown = window->findChild<QLabel*>("textEdit_15_elided");
    QVERIFY(shown != nullptr);
    QTRY_VERIFY(shown->isVisible());
    QVERIFY2(shown->text().startsWith("/opt") && shown->text().endsWith("mcnp6") &&
                 shown->text().contains(QChar(0x2026)),
             qPrintable(shown->text()));
    QCOMPARE(field->toolTip(), path);
    QCOMPARE(field->toPlainText(), path);
    field->setFocus();
    QTRY_VERIFY(!shown->isVisible());
  }

  // A larger window gives its room to the output area: it grows by as much,
  // what stands below it moves down, and nothing overlaps; at the default
  // size the described layout stands.
  void enlargedWindowGrowsTheOutputArea() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    const QSize size = window->size();
    auto* output = outputArea(*window);
    const QRect area = output->geometry();
    QWidget* runBox = find<QWidget>(*window, "groupBox_6");
    const QRect box = runBox->geometry();
    QWidget* study = find<QWidget>(*window, "groupBox_study");
    const QRect panel = study->geometry();
    window->resize(size + QSize(300, 200));
    QTRY_COMPARE(window->size(), size + QSize(300, 200));
    QCOMPARE(output->geometry(), QRect(area.topLeft(), area.size() + QSize(300, 200)));
    QCOMPARE(runBox->geometry(), box.translated(0, 200));
    QCOMPARE(study->geometry().top(), panel.top() + 200);
    QVERIFY(!output->geometry().intersects(runBox->geometry()));
    QVERIFY(study->geometry().right() < window->width());
    window->resize(size);
    QTRY_COMPARE(output->geometry(), area);
    QCOMPARE(window->minimumSize(), size);
  }

  void runMcnp() {
    QFETCH(Files, before);
    QFETCH(QString, terminal);
    QFETCH(QString, output);
    QFETCH(QStringList, outputs);
    QFETCH(bool, offered);
    fixture::WorkingDirectory dir;
    dir.put(before);
    auto window = fixture::openWindow();
    if (offered) {
      fixture::answerNextQuestion("&No");
    }
    QString errors;
    const QString shown =
        fixture::terminalOf([&] { fixture::act(*window, {"pushButton_4"}); }, &errors);
    QCOMPARE(shown, terminal);
    // The scripts are made executable when the chain starts.
    for (const QString& name : before.keys()) {
      if (name.endsWith(".sh") && !terminal.isEmpty()) {
        QVERIFY2(QFileInfo(name).isExecutable(), qPrintable(name));
      }
    }
    QCOMPARE(outputArea(*window)->toPlainText(), output);
    QCOMPARE(QDir().entryList({"*.o"}, QDir::Files), outputs);
  }

  // "Clear" empties the value fields, keeps the material option and touches
  // nothing else.
  void clear() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    fixture::act(*window, {"verticalSlider:Up", "radioButton"});
    const Files before = dir.files();
    fixture::act(*window, {"pushButton_5"});
    for (const QTextEdit* field : window->findChildren<QTextEdit*>()) {
      if (field->objectName() == "textBrowser") {
        continue;
      }
      QCOMPARE(field->toPlainText(), QString(field->objectName() == "textEdit_17" ? "at%" : ""));
    }
    QCOMPARE(outputArea(*window)->toPlainText(), QString("Discrete"));
    QCOMPARE(find<QSlider>(*window, "verticalSlider")->value(), -79);
    QVERIFY(find<QRadioButton>(*window, "radioButton")->isChecked());
    QCOMPARE(dir.files(), before);
  }

  // "Quit" ends the event loop with status 0 and writes nothing.
  void quit() {
    fixture::WorkingDirectory dir;
    auto window = fixture::openWindow();
    const Files before = dir.files();
    QTimer::singleShot(0, [&] { fixture::act(*window, {"pushButton_6"}); });
    // Bounds the wait should Quit not end the loop.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(20000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(dir.files(), before);
  }
};

QTEST_MAIN(WindowActionsTest)
#include "window_actions_test.moc"
