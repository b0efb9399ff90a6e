// What the control window reads from the programs it starts: the run
// scripts the generator shows, the path count, and the end of an MCNP run
// chain (its decks, their outputs, the deck that stopped it).

#include "generator_progress.h"
#include "mcnp_chain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A failed QVERIFY leaves this helper but not the test that called it, though the test is still
// marked as failed. The file closes on return, so the content is there for the next reader.
void write(const QString& name, const QByteArray& content) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name, which then runs once per
// row. The tests use bare file names, so they depend on init having changed the current directory.
class ChildReportsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before each test function and again before each data row, so no row sees files left by
  // another.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  // An empty deck means that the line must not be recognised as a run script line.
  void runScriptLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("deck");
    QTest::newRow("run script") << "/bin/mcnp5 i=0005.i o=0005.o"
                                << "0005.i";
    QTest::newRow("program with options") << "mcnp6 tasks 8 i=1001.i o=1001.o"
                                          << "1001.i";
    QTest::newRow("program path with blanks") << "/opt/my mcnp/mcnp5 i=0012.i o=0012.o"
                                              << "0012.i";
    QTest::newRow("carriage return at the end") << "mcnp i=0002.i o=0002.o\r"
                                                << "0002.i";
    // Both names must carry the same deck number; 0002 against 0003 is refused instead of one
    // being chosen.
    QTest::newRow("names of two decks") << "mcnp i=0002.i o=0003.o"
                                        << "";
    QTest::newRow("three digits") << "mcnp i=002.i o=002.o"
                                  << "";
    QTest::newRow("text after the names") << "mcnp i=0002.i o=0002.o x"
                                          << "";
    // The input name has to be set off from the program by a blank.
    QTest::newRow("names glued to the program") << "mcnpi=0002.i o=0002.o"
                                                << "";
    QTest::newRow("a diagnostic") << "deckmaker: x.tmp: end of file"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
  }

  void runScriptLines() {
    QFETCH(QString, line);
    QFETCH(QString, deck);
    QCOMPARE(frontpanel::deckOfRunScriptLine(line), deck);
  }

  void pathPointCount_data() {
    QTest::addColumn<QByteArray>("content"); // "-": no file
    QTest::addColumn<int>("count");
    QTest::newRow("count") << QByteArray("4") << 4;
    QTest::newRow("count and line feed") << QByteArray(" 12\n") << 12;
    QTest::newRow("no file") << QByteArray("-") << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-3") << 0;
    QTest::newRow("word") << QByteArray("four") << 0;
    QTest::newRow("real") << QByteArray("2.5") << 0;
  }

  // Zero is the answer for every unusable count, so a missing file, a negative number and a word
  // all look alike to the caller.
  void pathPointCount() {
    QFETCH(QByteArray, content);
    QFETCH(int, count);
    if (content != "-") {
      write("n.tmp", content);
    }
    QCOMPARE(frontpanel::pathPointCount("n.tmp"), count);
  }

  // A total of 0 drops the "of" part of the text.
  void progressText() {
    QCOMPARE(frontpanel::deckProgressText(2, 5), QString("deck 2 of 5"));
    QCOMPARE(frontpanel::deckProgressText(3, 0), QString("deck 3"));
  }

  void chainDecks() {
    // The numbers have gaps, so the result must come from the script's lines and not from
    // counting; the closing echo adds no deck.
    write("fullrun.sh", "./0003.sh &&\n./0004.sh &&\n./0010.sh &&\necho run done!\n");
    QCOMPARE(frontpanel::chainDecks("fullrun.sh"), (QStringList{"0003", "0004", "0010"}));
    // The expected list is empty, not partial: a script with foreign lines yields no decks.
    write("fullrun.sh", "rm -rf *\n./12.sh &&\n");
    QCOMPARE(frontpanel::chainDecks("fullrun.sh"), QStringList{});
    QCOMPARE(frontpanel::chainDecks("missing.sh"), QStringList{});
  }

  // An output counts as this run's when it is new or was rewritten.
  void newOutputs() {
    const QStringList decks = {"0001", "0002", "0003"};
    write("0002.o", "old");
    // At this point only 0002 has an output. Deck 0001 later counts because it has no entry here,
    // deck 0002 because its time changes.
    const frontpanel::OutputTimes before = frontpanel::outputTimes(decks);
    // Lets the clock move on, as a rewrite within the same timestamp step as the first write would
    // look unchanged.
    QTest::qWait(20);
    write("0001.o", "new");
    QCOMPARE(frontpanel::decksWithNewOutput(decks, before), QStringList{"0001"});
    write("0002.o", "rewritten");
    // Deck 0003 never gets an output and so stays out of the list.
    QCOMPARE(frontpanel::decksWithNewOutput(decks, before), (QStringList{"0001", "0002"}));
  }

  void failedDeck_data() {
    QTest::addColumn<QStringList>("withNewOutput");
    QTest::addColumn<QStringList>("diagnostics");
    QTest::addColumn<QString>("failed");
    QTest::newRow("named by the shell")
        << QStringList{"0001"} << QStringList{"./0002.sh: 1: /bin/mcnp5: not found"} << "0002";
    // The diagnostics outrank the outputs: by its files alone deck 0002 looks finished, and the
    // fallback would blame 0003.
    QTest::newRow("named by MCNP after writing its output")
        << QStringList{"0001", "0002"} << QStringList{"mcnp: 0002.i: fatal error"} << "0002";
    // Read from the end, "bye" names nothing and 0099 is not in the chain, so 0002 is found before
    // the line with 0001 is reached.
    QTest::newRow("the last line naming a deck of the chain counts")
        << QStringList{"0001", "0002"}
        << QStringList{"0001.i: warning", "0002.o: bad trouble", "0099.i elsewhere", "bye"}
        << "0002";
    // The line names no deck, so the answer 0002 comes from the fallback, the first deck without
    // new output.
    QTest::newRow("a longer number is not a deck")
        << QStringList{"0001"} << QStringList{"error 100002.i"} << "0002";
    QTest::newRow("silent: the first deck without new output")
        << QStringList{"0001"} << QStringList{} << "0002";
    QTest::newRow("silent, every output new: the last deck")
        << QStringList{"0001", "0002", "0003"} << QStringList{} << "0003";
  }

  void failedDeck() {
    QFETCH(QStringList, withNewOutput);
    QFETCH(QStringList, diagnostics);
    QFETCH(QString, failed);
    // The chain is the same three decks for all rows; just the outputs and diagnostics vary.
    QCOMPARE(frontpanel::failedDeck({"0001", "0002", "0003"}, withNewOutput, diagnostics), failed);
  }

  void chainReport() {
    const QStringList decks = {"0001", "0002", "0003"};
    QCOMPARE(frontpanel::chainReport(true, decks, decks, {}), QString("MCNP runs done: 3 decks"));
    // A single deck takes the singular word.
    QCOMPARE(frontpanel::chainReport(true, {"0001"}, {"0001"}, {}),
             QString("MCNP runs done: 1 deck"));
    QCOMPARE(frontpanel::chainReport(false, decks, {"0001"}, {"mcnp: 0002.i: fatal"}),
             QString("MCNP runs failed at deck 0002.i\ndecks done before it: 1 of 3\n"
                     "mcnp: 0002.i: fatal"));
    // Without decks there is no culprit to name, so the headline stands alone before the
    // diagnostics.
    QCOMPARE(frontpanel::chainReport(false, {}, {}, {"/bin/sh: 1: ./fullrun.sh: not found"}),
             QString("MCNP runs failed\n/bin/sh: 1: ./fullrun.sh: not found"));
  }

private:
  // Held by pointer so that init can replace it; destroying the object removes the directory and
  // its files.
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_MAIN(ChildReportsTest)
#include "child_reports_test.moc"
