// The whole study from the window with the real programs and the MCNP
// stand-in, on Qt's offscreen platform: Generate (its display skipped),
// Check decks, Run and Doses on four decks, ending with the results window's
// table equal to doses.csv.

#include "study_files.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

void link(const QString& target, const QString& name) {
  QFile::remove(name);
  QTEST_ASSERT(QFile::link(target, name));
}

} // namespace

class StudyEndToEndTest : public QObject {
  Q_OBJECT

private slots:
  void fourDecksFromGenerateToTheResults() {
    fixture::WorkingDirectory dir;
    link(DECKMAKER_PATH, "deckmaker.app");
    link(DECKCHECK_PATH, "deckcheck");
    link(DECKRUN_PATH, "deckrun");
    link(DOSETABLE_PATH, "dosetable");
    link(DECKPLOT_PATH, "deckplot");
    auto window = fixture::openWindow();
    auto* output = window->findChild<QTextBrowser*>("textBrowser");
    fixture::terminalOf([&] {
      fixture::act(*window, {"radioButton", "textEdit_15=" STANDIN_PATH});
      // The generator shows its four run scripts a second apart: skipped
      // once the first is shown.
      auto* skip = window->findChild<QPushButton*>("pushButton_skipDisplay");
      fixture::click(*window, "pushButton_3");
      QTRY_VERIFY_WITH_TIMEOUT(skip->isEnabled(), 60000);
      QTest::mouseClick(skip, Qt::LeftButton);
      QCOMPARE(window->findChild<QProgressBar*>("progressBar")->text(), QString("decks written"));
      QCOMPARE(frontpanel::runListDecks("sequence.dat"),
               (QStringList{"0001.i", "0002.i", "0003.i", "0004.i"}));

      fixture::act(*window, {"pushButton_checkDecks"});
      QVERIFY2(output->toPlainText().contains("decks checked: no errors"),
               qPrintable(output->toPlainText()));

      window->findChild<QSpinBox*>("spinBox_jobs")->setValue(2);
      fixture::act(*window, {"pushButton_run"});
      QVERIFY2(output->toPlainText().contains("run done: every deck done"),
               qPrintable(output->toPlainText()));
      for (const char* out : {"0001.o", "0002.o", "0003.o", "0004.o"}) {
        QVERIFY2(QFile::exists(out), out);
      }
      QCOMPARE(window->findChild<QProgressBar*>("progressBar")->minimum(), -80);

      // Five seconds at each position of a 1 GBq source of 0.851 photons
      // per decay.
      window->findChild<QComboBox*>("comboBox_stay")->setCurrentIndex(1);
      window->findChild<QLineEdit*>("lineEdit_stay")->setText("5");
      window->findChild<QComboBox*>("comboBox_strength")->setCurrentIndex(1);
      window->findChild<QLineEdit*>("lineEdit_strength")->setText("1e9");
      window->findChild<QLineEdit*>("lineEdit_yield")->setText("0.851");
      fixture::act(*window, {"pushButton_doses"});
    });
    auto* results = window->findChild<QDialog*>("results");
    QVERIFY(results != nullptr && results->isVisible());
    // The organ doses in the file's order: organ, deck and dose as written.
    auto* table = results->findChild<QTableWidget*>("organDoseTable");
    QVERIFY(table != nullptr);
    const QList<QStringList> csv = frontpanel::readCsv("doses.csv");
    QVERIFY(csv.size() > 4);
    QCOMPARE(table->rowCount(), csv.size() - 1);
    const int organ = csv.first().indexOf("organ");
    const int dose = csv.first().indexOf("dose_gy");
    for (int r = 1; r < csv.size(); ++r) {
      QCOMPARE(table->item(r - 1, 0)->text(), csv[r][organ]);
      QCOMPARE(table->item(r - 1, 1)->text(), csv[r][0]);
      QCOMPARE(table->item(r - 1, 3)->text(), csv[r][dose]);
    }
    // The Summary's answer is the path total of path_dose.csv.
    QString effective;
    for (const QStringList& row : frontpanel::readCsv("path_dose.csv")) {
      if (row.value(0) == "total" && row.value(5) == "effective dose, male phantom") {
        effective = QString::number(row.value(8).toDouble(), 'g', 4);
      }
    }
    QVERIFY(!effective.isEmpty());
    auto* summary = results->findChild<QPlainTextEdit*>("resultsSummary");
    QVERIFY(summary != nullptr);
    QVERIFY2(summary->toPlainText().startsWith("Effective dose over the path (20 s): " + effective),
             qPrintable(summary->toPlainText()));
    QVERIFY(summary->toPlainText().contains("stand-in, not MCNP"));
    QVERIFY(QFile::exists("run-path.png"));
  }
};

QTEST_MAIN(StudyEndToEndTest)
#include "study_end_to_end_test.moc"
