#pragma once

// Fixtures of the control window's tests: a fresh working directory entered
// for the test's lifetime, stand-ins for the programs the window starts, the
// window's terminal caught in a file, and input on the window's widgets.

#include "mainwindow.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace fixture {

// File name -> content; the content "<dir>" stands for a directory.
using Files = QMap<QString, QByteArray>;
inline const QByteArray kDirectory = "<dir>";

// Files overridden or added to a base set.
Files with(Files base, const Files& changes);
// A base set without some of its files.
Files without(Files base, const QStringList& names);

// A temporary working directory, the current directory while the object
// lives, and beside it a directory for what the stand-ins record.
class WorkingDirectory {
public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  QString path() const { return work_.path(); }

  // Creates the files (and directories) of `files`.
  void put(const Files& files) const;
  // Every file and directory now in the working directory, except the
  // stand-in programs and the pictures.
  Files files() const;
  // Links the window's pictures from the source tree's data folder.
  void linkPictures() const;

  // "./deckmaker.app": records its call and z.tmp as it finds it, runs the
  // shell text `then`, then ends with `status`. Without a call there is no
  // deckmaker.app.
  void installGenerator(int status, const QByteArray& then = "") const;
  // "./pathpicker.app": records its call with r.tmp and crdinptype.tmp as
  // it finds them; when `status` is 0 it writes a path of two points
  // (x 10, 20; y -30, -40) as the path editor does; runs the shell text
  // `then`, then ends with `status`.
  void installPathEditor(int status, const QByteArray& then = "") const;
  // "./deckcheck", "./deckrun", "./dosetable" or "./deckplot": records its
  // arguments (one line a call, "[--jobs 3]"), then runs the shell text `then`, whose
  // status is its own.
  void installStudyProgram(const QString& name, const QByteArray& then) const;
  QStringList studyProgramCalls(const QString& name) const;
  QStringList generatorCalls() const;
  QStringList pathEditorCalls() const;

private:
  QString record(const QString& name) const { return outside_.filePath(name); }

  QTemporaryDir work_;
  QTemporaryDir outside_;
  QString previous_;
};

// Opens the window in the current directory and waits until it is shown.
std::unique_ptr<MainWindow> openWindow();

// Runs `action` with the standard output, which the window shares with the
// commands it starts, caught; returns what reached it. With `errors`, the
// standard error is caught into it too.
QString terminalOf(const std::function<void()>& action, QString* errors = nullptr);

// Drives the window: an object name clicks that widget with the left mouse
// button where it reacts (the indicator of a radio button, the middle of
// anything else); "name:Key" presses a key (Up, Down, PageUp, End) on it;
// "name=text" puts the text into that field, as if typed. After each action
// it waits until the program that the action started has ended.
void act(MainWindow& window, const QStringList& actions);

// Clicks one widget and returns at once, with any program it started still
// running.
void click(MainWindow& window, const QString& name);

// Waits (up to 3 minutes) until no program of the window runs: its Generate
// button is enabled again.
void waitUntilIdle(MainWindow& window);

// Answers the question that the window asks next (a modal message box) with
// the button whose text is `button` ("&Yes", "&No"), as soon as it shows.
void answerNextQuestion(const QString& button);

// The colours of the document's text, one entry per run of equal colours,
// such as "black on cyan" or "green" (no background of its own).
QStringList colourRuns(const QTextDocument& document);

} // namespace fixture
