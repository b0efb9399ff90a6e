// The window's study panel, driven through its widgets in a temporary
// working directory with stand-ins for the programs it starts: a study
// reopened with its own parameters, the defaults, the picked path, the
// generator's display skipped, and the checker, the runner and the dose
// table with their results.

#include "window_fixture.h"

#include "frontpanel/window_defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

using fixture::Files;
using fixture::with;

namespace {

template <class T> T* find(MainWindow& window, const char* name) {
  auto* widget = window.findChild<T*>(name);
  QTEST_ASSERT(widget != nullptr);
  return widget;
}

QString outputOf(MainWindow& window) {
  return find<QTextBrowser>(window, "textBrowser")->toPlainText();
}

QString fieldOf(MainWindow& window, const char* name) {
  return find<QTextEdit>(window, name)->toPlainText();
}

// The files of an earlier Generate of a spectrum source with typed
// coordinates, every value other than the window's default.
const Files kStudy = {
    {"stype.tmp", "2"},
    {"crdinptype.tmp", "1"},
    {"energy.tmp", "1.25"},
    {"nspc.tmp", "2"},
    {"espc.tmp", "0.5\n1.5"},
    {"pspc.tmp", "0.4\n0.6"},
    {"part.tmp", "neutron"},
    {"smat.tmp", "92235 1.0"},
    {"sden.tmp", "2.5"},
    {"r.tmp", "3"},
    {"mode.tmp", "n p"},
    {"tally.tmp", "n"},
    {"n.tmp", "2"},
    {"x.tmp", "-60\n60"},
    {"y.tmp", "30\n-30"},
    {"nps.tmp", "5000"},
    {"mcnpath.tmp", "/opt/mcnp6"},
    {"imp.tmp", "n,p"},
    {"matx.tmp", "wt%"},
    {"z.tmp", "35"},
    {"organs.tmp", "all"},
};

// Four decks of a run, as the generator lists them.
const Files kRun = {{"sequence.dat", " 0001.sh\n 0002.sh\n 0003.sh\n 0004.sh\n"},
                    {"0001.i", "deck\n"},
                    {"0002.i", "deck\n"},
                    {"0003.i", "deck\n"},
                    {"0004.i", "deck\n"}};

} // namespace

class StudyActionsTest : public QObject {
  Q_OBJECT

private slots:
  // Reopened where a Generate ran, the window shows that run's parameters
  // and says so; a Generate then writes every file back unchanged.
  void reopenedStudyShowsItsParametersAndGenerateKeepsThem() {
    fixture::WorkingDirectory dir;
    dir.put(kStudy);
    dir.installGenerator(0);
    auto window = fixture::openWindow();
    QCOMPARE(dir.files(), kStudy);
    QVERIFY(outputOf(*window).contains("parameters of the last run in this directory"));
    QCOMPARE(fieldOf(*window, "textEdit_6"), QString("neutron"));
    QCOMPARE(fieldOf(*window, "textEdit_12"), QString("-60\n60"));
    QCOMPARE(fieldOf(*window, "textEdit_4"), QString("0.5\n1.5"));
    QCOMPARE(find<QSlider>(*window, "verticalSlider")->value(), 35);
    QVERIFY(find<QRadioButton>(*window, "radioButton_2")->isChecked());
    QVERIFY(find<QCheckBox>(*window, "checkBox_organs")->isChecked());
    fixture::terminalOf([&] { fixture::act(*window, {"pushButton_3"}); });
    QCOMPARE(dir.generatorCalls(), QStringList{"args=0 z=35"});
    QCOMPARE(dir.files(), kStudy);
  }

  // A study from before the "tally every organ" box has no organs.tmp: it
  // reopens all the same, the box unticked; ticked, Generate writes "all".
  void studyWithoutOrganOptionReopensAndTheBoxWritesAll() {
    fixture::WorkingDirectory dir;
    Files before = kStudy;
    before.remove("organs.tmp");
    dir.put(before);
    dir.installGenerator(0);
    auto window = fixture::openWindow();
    QVERIFY(outputOf(*window).contains("parameters of the last run in this directory"));
    QVERIFY(!find<QCheckBox>(*window, "checkBox_organs")->isChecked());
    fixture::act(*window, {"checkBox_organs"});
    fixture::terminalOf([&] { fixture::act(*window, {"pushButton_3"}); });
    QCOMPARE(dir.files(), kStudy);
  }

  // A directory without a complete earlier Generate opens with the defaults.
  void partialParametersGiveTheDefaults() {
    fixture::WorkingDirectory dir;
    dir.put({{"part.tmp", "neutron"}, {"z.tmp", "35"}});
    auto window = fixture::openWindow();
    QCOMPARE(fieldOf(*window, "textEdit_6"), QString("photon"));
    QVERIFY(!outputOf(*window).contains("parameters of the last run"));
  }

  // Defaults puts every field back and writes nothing.
  void defaultsRestoreTheFieldsWithoutWriting() {
    fixture::WorkingDirectory dir;
    dir.put(kStudy);
    auto window = fixture::openWindow();
    fixture::act(*window, {"pushButton_defaults"});
    for (const frontpanel::FieldDefault& field : frontpanel::kFieldDefaults) {
      if (auto* text = window->findChild<QTextEdit*>(field.widget)) {
        QCOMPARE(text->toPlainText(), QString(field.text));
      }
    }
    QCOMPARE(find<QSlider>(*window, "verticalSlider")->value(),
             QString(frontpanel::defaultForFile("z.tmp").data()).toInt());
    QCOMPARE(dir.files(), kStudy);
  }

  // After Graphical input the path fields show the picked positions,
  // read-only, with the note; Type positions brings the typed ones back. A
  // study reopened with a picked path shows it the same way and keeps it.
  void pickedPathShownAndTypedPositionsBack() {
    fixture::WorkingDirectory dir;
    dir.installPathEditor(0);
    auto window = fixture::openWindow();
    fixture::act(*window, {"textEdit_12=-1\n-2", "pushButton"});
    QCOMPARE(fieldOf(*window, "textEdit"), QString("2\n"));
    QCOMPARE(fieldOf(*window, "textEdit_12"), QString("10\n20\n"));
    QCOMPARE(fieldOf(*window, "textEdit_13"), QString("-30\n-40\n"));
    QVERIFY(find<QTextEdit>(*window, "textEdit_12")->isReadOnly());
    QCOMPARE(find<QLabel>(*window, "label_pathNote")->text(), QString("picked in the path editor"));
    fixture::act(*window, {"pushButton_typePositions"});
    QCOMPARE(fieldOf(*window, "textEdit_12"), QString("-1\n-2"));
    QVERIFY(!find<QTextEdit>(*window, "textEdit_12")->isReadOnly());
    QCOMPARE(dir.files().value("crdinptype.tmp"), QByteArray("1"));

    fixture::WorkingDirectory again;
    again.put(with(kStudy, {{"crdinptype.tmp", "2"}, {"x.tmp", "70\n80\n"}}));
    auto reopened = fixture::openWindow();
    QCOMPARE(fieldOf(*reopened, "textEdit_12"), QString("70\n80\n"));
    QVERIFY(find<QTextEdit>(*reopened, "textEdit_12")->isReadOnly());
    QCOMPARE(again.files().value("crdinptype.tmp"), QByteArray("2"));
  }

  // While the generator shows its run scripts, Skip display ends it at once;
  // the bar says the decks are written.
  void skipDisplayEndsTheGenerator() {
    fixture::WorkingDirectory dir;
    dir.installGenerator(0, "echo '/bin/mcnp5 i=0001.i o=0001.o'\nsleep 30");
    auto window = fixture::openWindow();
    QPushButton* skip = find<QPushButton>(*window, "pushButton_skipDisplay");
    QVERIFY(!skip->isEnabled());
    fixture::terminalOf([&] {
      fixture::click(*window, "pushButton_3");
      QTRY_VERIFY_WITH_TIMEOUT(skip->isEnabled(), 10000);
      QTest::mouseClick(skip, Qt::LeftButton);
    });
    QVERIFY(find<QPushButton>(*window, "pushButton_3")->isEnabled());
    QVERIFY(!skip->isEnabled());
    QCOMPARE(find<QProgressBar>(*window, "progressBar")->text(), QString("decks written"));
  }

  // Check decks gives the checker this run's decks, its report in the
  // output area; Run gives the runner the jobs or the Slurm partition and
  // counts the decks on the bar; Doses tables them and shows the results.
  void checkRunAndDoses() {
    fixture::WorkingDirectory dir;
    dir.put(kRun);
    dir.installStudyProgram("deckcheck", "echo '0002.i: error: cells 18 (esophagus) and 41 (spine) "
                                         "overlap'\nexit 1");
    dir.installStudyProgram("deckrun", "for d in 0001 0002 0003 0004; do echo \"$d done (0.1 s)\"; "
                                       "done");
    dir.installStudyProgram(
        "dosetable",
        "printf 'deck,organ,dose_gy,note\\n0001,skin,1.5E-15,\"a, note\"\\n' > doses.csv");
    dir.installStudyProgram("deckplot", "");
    auto window = fixture::openWindow();

    fixture::act(*window, {"pushButton_checkDecks"});
    QCOMPARE(dir.studyProgramCalls("deckcheck"), QStringList{"[0001.i 0002.i 0003.i 0004.i]"});
    QVERIFY(outputOf(*window).contains("cells 18 (esophagus) and 41 (spine) overlap"));
    QVERIFY(outputOf(*window).startsWith("decks checked: errors found\n"));

    find<QSpinBox>(*window, "spinBox_jobs")->setValue(3);
    fixture::act(*window, {"pushButton_run"});
    find<QCheckBox>(*window, "checkBox_slurm")->setChecked(true);
    find<QLineEdit>(*window, "lineEdit_partition")->setText("short");
    fixture::act(*window, {"pushButton_run"});
    QCOMPARE(dir.studyProgramCalls("deckrun"),
             (QStringList{"[--jobs 3]", "[--slurm --partition short]"}));
    QVERIFY(outputOf(*window).contains("run done"));

    // The stay and the strength set in the panel go to the dose table.
    find<QComboBox>(*window, "comboBox_stay")->setCurrentIndex(1);
    find<QLineEdit>(*window, "lineEdit_stay")->setText("5");
    find<QComboBox>(*window, "comboBox_strength")->setCurrentIndex(1);
    find<QLineEdit>(*window, "lineEdit_strength")->setText("1e9");
    find<QLineEdit>(*window, "lineEdit_yield")->setText("0.851");
    fixture::act(*window, {"pushButton_doses"});
    QCOMPARE(dir.studyProgramCalls("dosetable"),
             QStringList{"[--dwell-seconds 5 --activity 1e9 --yield 0.851]"});
    QCOMPARE(dir.studyProgramCalls("deckplot"), QStringList{"[--output run-path.png .]"});
    auto* results = window->findChild<QDialog*>("results");
    QVERIFY(results != nullptr && results->isVisible());
    auto* tabs = results->findChild<QTabWidget*>("resultsTabs");
    QVERIFY(tabs != nullptr);
    QCOMPARE(tabs->tabText(0), QString("Summary"));
    auto* table = results->findChild<QTableWidget*>("organDoseTable");
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QString("skin"));
    QCOMPARE(table->item(0, 3)->text(), QString("1.5E-15"));
    QCOMPARE(table->item(0, 6)->text(), QString("MCNP"));

    // A window opened again in the directory shows them.
    window.reset();
    window = fixture::openWindow();
    QCOMPARE(find<QComboBox>(*window, "comboBox_stay")->currentIndex(), 1);
    QCOMPARE(find<QLineEdit>(*window, "lineEdit_stay")->text(), QString("5"));
    QCOMPARE(find<QComboBox>(*window, "comboBox_strength")->currentIndex(), 1);
    QCOMPARE(find<QLineEdit>(*window, "lineEdit_strength")->text(), QString("1e9"));
    QCOMPARE(find<QLineEdit>(*window, "lineEdit_yield")->text(), QString("0.851"));
  }

  // The verdict comes first; a line every deck repeats is said once, with
  // how many decks said it, and a line of some decks names them.
  void repeatedLinesSaidOnceAfterTheVerdict() {
    fixture::WorkingDirectory dir;
    dir.put(kRun);
    dir.installStudyProgram(
        "deckcheck", "for d in 0001 0002 0003 0004; do\n"
                     "  echo \"$d.i:36: warning: overlap of about 1.3e-05 cm3 of cells 18, 41\"\n"
                     "  echo \"$d.i: 0 errors, 1 warning\"\n"
                     "done\n"
                     "echo '0003.i:40: warning: source sphere touches cell 7'\n"
                     "echo '0004.i:40: warning: source sphere touches cell 7'\n"
                     "echo '0002.i:12: note: its own'");
    auto window = fixture::openWindow();
    fixture::act(*window, {"pushButton_checkDecks"});
    QCOMPARE(
        outputOf(*window),
        QString("decks checked: no errors\n"
                "in all 4 decks: line 36: warning: overlap of about 1.3e-05 cm3 of cells 18, 41\n"
                "in all 4 decks: 0 errors, 1 warning\n"
                "in 2 of 4 decks (0003.i, 0004.i): line 40: warning: source sphere touches "
                "cell 7\n"
                "0002.i:12: note: its own"));
  }

  // Stop ends a run and everything it started; the buttons come back.
  void stopEndsTheRun() {
    fixture::WorkingDirectory dir;
    dir.put(kRun);
    dir.installStudyProgram("deckrun", "echo '0001 done (0.1 s)'\nsleep 30");
    auto window = fixture::openWindow();
    QPushButton* stop = find<QPushButton>(*window, "pushButton_stop");
    fixture::click(*window, "pushButton_run");
    QTRY_VERIFY_WITH_TIMEOUT(stop->isEnabled(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(find<QProgressBar>(*window, "progressBar")->value(), 1, 10000);
    QTest::mouseClick(stop, Qt::LeftButton);
    QVERIFY(find<QPushButton>(*window, "pushButton_run")->isEnabled());
    QVERIFY(!stop->isEnabled());
    QVERIFY(outputOf(*window).contains("run stopped"));
  }
};

QTEST_MAIN(StudyActionsTest)
#include "study_actions_test.moc"
