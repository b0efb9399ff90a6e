#include "window_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFragment>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace fixture {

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
const QStringList kInstalled = {"deckmaker.app", "pathpicker.app", "phantom.png", "icon.ico"};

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
  QDir::setCurrent(previous_);
}

void WorkingDirectory::put(const Files& files) const {
  for (auto it = files.begin(); it != files.end(); ++it) {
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

void WorkingDirectory::installGenerator(int status) const {
  writeScript(work_.filePath("deckmaker.app"),
              "printf 'args=%s z=%s\\n' \"$#\" \"$(cat z.tmp 2>/dev/null)\" >> '" +
                  record("generator-calls").toUtf8() + "'\nexit " + QByteArray::number(status) +
                  "\n");
}

void WorkingDirectory::installPathEditor(int status) const {
  QByteArray path = status == 0 ? "printf '2\\n' > n.tmp\n"
                                  "printf '10\\n20\\n' > x.tmp\n"
                                  "printf -- '-30\\n-40\\n' > y.tmp\n"
                                : "";
  writeScript(work_.filePath("pathpicker.app"),
              "printf 'args=%s r=%s crdinptype=%s\\n' \"$#\" \"$(cat r.tmp)\" "
              "\"$(cat crdinptype.tmp)\" >> '" +
                  record("path-editor-calls").toUtf8() + "'\n" + path + "exit " +
                  QByteArray::number(status) + "\n");
}

QStringList WorkingDirectory::generatorCalls() const {
  return lines(record("generator-calls"));
}

QStringList WorkingDirectory::pathEditorCalls() const {
  return lines(record("path-editor-calls"));
}

std::unique_ptr<MainWindow> openWindow() {
  auto window = std::make_unique<MainWindow>();
  window->show();
  QTEST_ASSERT(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

QString terminalOf(const std::function<void()>& action) {
  QTemporaryDir dir;
  QTEST_ASSERT(dir.isValid());
  const QString path = dir.filePath("terminal");
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int caught = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  QTEST_ASSERT(saved >= 0 && caught >= 0);
  dup2(caught, STDOUT_FILENO);
  close(caught);
  action();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return QString::fromUtf8(readAll(path));
}

namespace {

QPoint reactingPoint(QWidget* widget) {
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    QStyleOptionButton option;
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

void act(MainWindow& window, const QStringList& actions) {
  for (const QString& action : actions) {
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
      if (runs.isEmpty() || runs.last() != colours) {
        runs << colours;
      }
    }
  }
  return runs;
}

} // namespace fixture
