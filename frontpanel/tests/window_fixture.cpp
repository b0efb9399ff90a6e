/*
 * Gives a window test a temporary current directory, fills it with files and shell scripts that
 * take the place of real programs, and drives the widgets with synthetic input. The scripts append
 * their calls to files in a second directory, so a listing of the working directory stays free of
 * them. The directory object has to exist before the window opens and outlive it. Clicks and keys
 * sent through act are followed by a wait, while click leaves that to waitUntilIdle. A failed step
 * trips QTEST_ASSERT, which aborts the whole test program, not one test.
 */
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fixture {

// The base is taken by value, so the caller's set stays as it was; a name in both sets ends with
// the content from `changes`.
Files with(Files base, const Files& changes) {
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    base.insert(it.key(), it.value());
  }
  return base;
}

Files without(Files base, const QStringList& names) {
  for (const QString& name : names) {
    base.remove(name);
  }
  return base;
}

namespace {

// What the tests install beside the window's own files.
const QStringList kInstalled = {"deckmaker.app", "pathpicker.app", "phantom.png", "icon.ico",
                                "deckcheck",     "deckrun",        "dosetable",   "deckplot"};

QByteArray readAll(const QString& path) {
  QFile file(path);
  QTEST_ASSERT(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

void writeAll(const QString& path, const QByteArray& content) {
  QFile file(path);
  QTEST_ASSERT(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QTEST_ASSERT(file.write(content) == content.size());
}

void writeScript(const QString& path, const QByteArray& text) {
  writeAll(path, "#!/bin/sh\n" + text);
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// A file that cannot be opened gives an empty list, so a script that never ran reads as no calls.
// Skipping empty parts drops the piece after the final newline: "a\nb\n" gives two lines.
QStringList lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

WorkingDirectory::WorkingDirectory() : previous_(QDir::currentPath()) {
  QTEST_ASSERT(work_.isValid() && outside_.isValid());
  QTEST_ASSERT(QDir::setCurrent(work_.path()));
}

WorkingDirectory::~WorkingDirectory() {
  // Members are destroyed after this body, so the process has left the temporary directory before
  // it is removed.
  QDir::setCurrent(previous_);
}

void WorkingDirectory::put(const Files& files) const {
  for (auto it = files.begin(); it != files.end(); ++it) {
    // QMap iterates in key order, so a directory "a" is made before a file "a/b" is written into
    // it.
    if (it.value() == kDirectory) {
      QTEST_ASSERT(QDir(path()).mkdir(it.key()));
    } else {
      writeAll(work_.filePath(it.key()), it.value());
    }
  }
}

Files WorkingDirectory::files() const {
  Files found;
  const QDir dir(path());
  // One level is listed, with a directory reported by its marker and not its contents. Hidden
  // brings in dot files and System brings in broken links, so leftovers of those kinds show up
  // too.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                  QDir::System | QDir::Hidden)) {
    if (kInstalled.contains(entry.fileName())) {
      continue;
    }
    found.insert(entry.fileName(), entry.isDir() ? kDirectory : readAll(entry.absoluteFilePath()));
  }
  return found;
}

void WorkingDirectory::linkPictures() const {
  for (const char* name : {"phantom.png", "icon.ico"}) {
    QTEST_ASSERT(QFile::link(QStringLiteral(DATA_DIR "/") + name, work_.filePath(name)));
  }
}

void WorkingDirectory::installGenerator(int status, const QByteArray& then) const {
  writeScript(work_.filePath("deckmaker.app"),
              "printf 'args=%s z=%s\\n' \"$#\" \"$(cat z.tmp 2>/dev/null)\" >> '" +
                  record("generator-calls").toUtf8() + "'\n" + then + "\nexit " +
                  QByteArray::number(status) + "\n");
}

void WorkingDirectory::installPathEditor(int status, const QByteArray& then) const {
  // The "--" keeps printf from reading the leading minus of -30 as an option. With a nonzero
  // status no point files are written, so whatever was there before remains.
  QByteArray path = status == 0 ? "printf '2\\n' > n.tmp\n"
                                  "printf '10\\n20\\n' > x.tmp\n"
                                  "printf -- '-30\\n-40\\n' > y.tmp\n"
                                : "";
  writeScript(work_.filePath("pathpicker.app"),
              "printf 'args=%s r=%s crdinptype=%s\\n' \"$#\" \"$(cat r.tmp)\" "
              "\"$(cat crdinptype.tmp)\" >> '" +
                  record("path-editor-calls").toUtf8() + "'\n" + path + then + "\nexit " +
                  QByteArray::number(status) + "\n");
}

void WorkingDirectory::installStudyProgram(const QString& name, const QByteArray& then) const {
  // A name outside the list would make files() report the script as something the window left
  // behind.
  QTEST_ASSERT(kInstalled.contains(name));
  writeScript(work_.filePath(name), "printf '[%s]\\n' \"$*\" >> '" +
                                        record(name + "-calls").toUtf8() + "'\n" + then + "\n");
}

QStringList WorkingDirectory::studyProgramCalls(const QString& name) const {
  return lines(record(name + "-calls"));
}

QStringList WorkingDirectory::generatorCalls() const {
  return lines(record("generator-calls"));
}

QStringList WorkingDirectory::pathEditorCalls() const {
  return lines(record("path-editor-calls"));
}

namespace {

QtMessageHandler testMessages = nullptr;

// The offscreen platform warns each time a window's size hints change (as
// when its buttons are disabled); the warning says nothing about the window.
void withoutSizeHintWarnings(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.contains("does not support propagateSizeHints")) {
    return;
  }
  testMessages(type, context, message);
}

} // namespace

std::unique_ptr<MainWindow> openWindow() {
  // Installed once per process: a second installation would return this filter as the previous
  // handler, and it would then call itself without end.
  if (testMessages == nullptr) {
    testMessages = qInstallMessageHandler(withoutSizeHintWarnings);
  }
  auto window = std::make_unique<MainWindow>();
  window->show();
  QTEST_ASSERT(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

namespace {

// Sends `fd` into the file `path` until the object ends.
class CaughtStream {
public:
  // Works on the descriptor, so output of child processes that inherit it is caught as well.
  // Flushing first sends text already buffered to the old target instead of the file.
  CaughtStream(int fd, const QString& path) : fd_(fd), saved_(dup(fd)) {
    std::fflush(nullptr);
    const int caught =
        open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QTEST_ASSERT(saved_ >= 0 && caught >= 0);
    dup2(caught, fd_);
    close(caught);
  }
  ~CaughtStream() {
    // Buffered text has to go out while the descriptor still points at the file; after dup2 it
    // would reach the real terminal.
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
  }
  CaughtStream(const CaughtStream&) = delete;
  CaughtStream& operator=(const CaughtStream&) = delete;

private:
  int fd_;
  int saved_;
};

} // namespace

QString terminalOf(const std::function<void()>& action, QString* errors) {
  QTemporaryDir dir;
  QTEST_ASSERT(dir.isValid());
  {
    // The inner block ends the capture before the files are read, because the destructors do the
    // last flush.
    CaughtStream out(STDOUT_FILENO, dir.filePath("terminal"));
    std::unique_ptr<CaughtStream> err;
    if (errors != nullptr) {
      err = std::make_unique<CaughtStream>(STDERR_FILENO, dir.filePath("errors"));
    }
    action();
  }
  if (errors != nullptr) {
    *errors = QString::fromUtf8(readAll(dir.filePath("errors")));
  }
  return QString::fromUtf8(readAll(dir.filePath("terminal")));
}

namespace {

QPoint reactingPoint(QWidget* widget) {
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    QStyleOptionButton option;
    // The option needs the widget's own rectangle and state for the style to place the indicator;
    // the result is in widget coordinates, as mouseClick expects.
    option.initFrom(radio);
    return radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio).center();
  }
  return widget->rect().center();
}

Qt::Key keyNamed(const QString& name) {
  const QMap<QString, Qt::Key> keys = {
      {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down}, {"PageUp", Qt::Key_PageUp}, {"End", Qt::Key_End}};
  QTEST_ASSERT(keys.contains(name));
  return keys.value(name);
}

} // namespace

void click(MainWindow& window, const QString& name) {
  auto* widget = window.findChild<QWidget*>(name);
  QTEST_ASSERT(widget != nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, reactingPoint(widget));
}

void waitUntilIdle(MainWindow& window) {
  auto* generate = window.findChild<QWidget*>("pushButton_3");
  QTEST_ASSERT(generate != nullptr);
  QElapsedTimer waited;
  waited.start();
  // qWait runs the event loop, which lets the window notice that a program ended. A button still
  // enabled on entry means no wait at all, so the start must have disabled it already.
  while (!generate->isEnabled() && waited.elapsed() < 180000) {
    QTest::qWait(10);
  }
  QTEST_ASSERT(generate->isEnabled());
}

// Call this before the action that asks, since a modal box blocks its caller; the timer fires
// inside the box's own event loop. The timer lives on until it finds a box with a matching button.
void answerNextQuestion(const QString& button) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      return;
    }
    for (QAbstractButton* candidate : box->buttons()) {
      if (candidate->text() == button) {
        poll->deleteLater();
        // Stopped before the click, so a further box opened by that click is not answered too.
        poll->stop();
        candidate->click();
        return;
      }
    }
  });
  poll->start(20);
}

void act(MainWindow& window, const QStringList& actions) {
  for (const QString& action : actions) {
    // The first "=" splits the action, so the text may hold more of them, or colons. In
    // "textEdit_14=1000" it is at 11: the name is the first 11 characters and the text starts at
    // 12.
    const int typed = action.indexOf('=');
    if (typed > 0) {
      auto* field = window.findChild<QTextEdit*>(action.left(typed));
      QTEST_ASSERT(field != nullptr);
      field->setPlainText(action.mid(typed + 1));
      continue;
    }
    const QStringList parts = action.split(':');
    auto* widget = window.findChild<QWidget*>(parts[0]);
    QTEST_ASSERT(widget != nullptr);
    if (parts.size() == 2) {
      QTest::keyClick(widget, keyNamed(parts[1]));
    } else {
      QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, reactingPoint(widget));
    }
    waitUntilIdle(window);
  }
}

namespace {

QString colourName(const QBrush& brush) {
  if (brush.style() == Qt::NoBrush) {
    return QString();
  }
  const QMap<QRgb, QString> names = {{QColor(Qt::black).rgb(), "black"},
                                     {QColor(Qt::green).rgb(), "green"},
                                     {QColor(Qt::cyan).rgb(), "cyan"},
                                     {QColor(Qt::yellow).rgb(), "yellow"}};
  return names.value(brush.color().rgb(), brush.color().name());
}

} // namespace

QStringList colourRuns(const QTextDocument& document) {
  QStringList runs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      QString colours = colourName(format.foreground());
      if (colours.isEmpty()) {
        colours = "default";
      }
      const QString background = colourName(format.background());
      if (!background.isEmpty()) {
        colours += " on " + background;
      }
      // Neighbours with the same description merge, even across blocks: green, green, black on
      // cyan gives two entries. Empty blocks have no fragments and add nothing.
      if (runs.isEmpty() || runs.last() != colours) {
        runs << colours;
      }
    }
  }
  return runs;
}

} // namespace fixture
