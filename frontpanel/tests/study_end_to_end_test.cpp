// The whole study from the window with the real programs and the MCNP
// stand-in, on Qt's offscreen platform: Generate (its display skipped),
// Check decks, Run and Doses on four decks, ending with the results window's
// table equal to doses.csv.

#include "study_files.h"
#include "window_fixture.h"

#include <QDialog>
#include <QDir>
#include <QFile>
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

      fixture::act(*window, {"pushButton_doses"});
    });
    auto* results = window->findChild<QDialog*>("results");
    QVERIFY(results != nullptr && results->isVisible());
    auto* table = results->findChild<QTableWidget*>("resultsTable");
    QVERIFY(table != nullptr);
    const QList<QStringList> csv = frontpanel::readCsv("doses.csv");
    QVERIFY(csv.size() > 4);
    QCOMPARE(table->rowCount(), csv.size() - 1);
    QCOMPARE(table->columnCount(), csv.first().size());
    for (int r = 1; r < csv.size(); ++r) {
      for (int c = 0; c < csv[r].size(); ++c) {
        QCOMPARE(table->item(r - 1, c)->text(), csv[r][c]);
      }
    }
    QVERIFY(QFile::exists("run-path.png"));
  }
};

QTEST_MAIN(StudyEndToEndTest)
#include "study_end_to_end_test.moc"
