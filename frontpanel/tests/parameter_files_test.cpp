// Writing a field's text to its parameter file, and reading the type words.

#include "parameter_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using frontpanel::readTypeWord;
using frontpanel::writeParameterFile;

// Checks the bytes on disk, not just the return value, since the file's content must equal the
// field's text exactly. Every test works in the fresh current directory that init sets up and
// cleanup removes.
class ParameterFilesTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
  }

  void write_data() {
    QTest::addColumn<QByteArray>("earlier"); // content before; "-" for no file
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("one value, no line feed added")
        << QByteArray("-") << "0.661" << QByteArray("0.661");
    QTest::newRow("lines joined by line feeds")
        << QByteArray("-") << "-100\n-140\n-180\n-200" << QByteArray("-100\n-140\n-180\n-200");
    QTest::newRow("a final empty line kept") << QByteArray("-") << "-100\n" << QByteArray("-100\n");
    QTest::newRow("blanks kept") << QByteArray("-") << " p " << QByteArray(" p ");
    // Shows that the old content is cut off: without truncation the file would hold "4000000000"
    // and a line feed.
    QTest::newRow("longer earlier content replaced")
        << QByteArray("1000000000\n") << "4" << QByteArray("4");
    QTest::newRow("empty text empties the file") << QByteArray("at%") << "" << QByteArray("");
  }

  void write() {
    QFETCH(QByteArray, earlier);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The inner scope closes this file before writeParameterFile opens the same name.
    if (earlier != "-") {
      QFile file("x.tmp");
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(earlier);
    }
    QVERIFY(writeParameterFile("x.tmp", text));
    QFile file("x.tmp");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
  }

  // Both ways a write can fail: the file cannot be opened, or it opens and
  // the bytes do not fit (a full disk).
  void writeFails_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a directory of that name") << "z.tmp";
    // This Linux device opens normally but refuses written bytes as if the disk were full, so the
    // failure shows up only when the buffer is flushed.
    QTest::newRow("full device") << "/dev/full";
  }

  void writeFails() {
    QFETCH(QString, name);
    // Made for both rows; init's new directory keeps the second mkdir from meeting the first one's
    // result.
    QVERIFY(QDir().mkdir("z.tmp"));
    QVERIFY(!writeParameterFile(name, "-80"));
  }

  void readWord_data() {
    QTest::addColumn<QByteArray>("content"); // "-" for no file
    QTest::addColumn<QString>("word");

    QTest::newRow("as the window writes it") << QByteArray("1") << "1";
    QTest::newRow("leading white space skipped") << QByteArray(" \n 2\n") << "2";
    QTest::newRow("first word only") << QByteArray("2 1") << "2";
    // The word must not be cut to "1", which savedParameters would accept as a source type.
    QTest::newRow("a longer word stays whole") << QByteArray("12") << "12";
    QTest::newRow("empty file") << QByteArray("") << "";
    QTest::newRow("no file") << QByteArray("-") << "";
  }

  // A missing file and an empty one both give an empty word, so callers cannot tell them apart.
  void readWord() {
    QFETCH(QByteArray, content);
    QFETCH(QString, word);
    if (content != "-") {
      QFile file("stype.tmp");
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    QCOMPARE(readTypeWord("stype.tmp"), word);
  }

  void cleanup() {
    // Leaves the directory before it is deleted, so the process is not left with a current
    // directory that no longer exists.
    QDir::setCurrent(QDir::tempPath());
    dir_.reset();
  }

private:
  std::unique_ptr<QTemporaryDir> dir_;
};

// Runs with a core application object, so no display is needed.
QTEST_GUILESS_MAIN(ParameterFilesTest)
#include "parameter_files_test.moc"
