#pragma once

// A program that the control window starts through the shell in the working
// directory without waiting for it, so that the window goes on answering.
// Its output reaches the window's own terminal as it arrives, as it did when
// the window waited; its standard output is also handed on line by line, and
// its standard error is kept for the report of a failure.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace frontpanel {

// How a child ended.
struct ChildEnd {
  // It started and ended by itself with status 0.
  bool succeeded = false;
  // Its standard-error lines: the first kKeptDiagnostics of them, each cut
  // at kKeptLineLength characters, and a last line saying how many more
  // went to the terminal only.
  QStringList diagnostics;
};

class ChildProgram : public QObject {
  Q_OBJECT

public:
  static constexpr int kKeptDiagnostics = 20;
  static constexpr int kKeptLineLength = 300;

  using LineWatcher = std::function<void(const QString& line)>;
  using EndHandler = std::function<void(const ChildEnd& end)>;

  explicit ChildProgram(QObject* parent = nullptr);
  ~ChildProgram() override;

  // Runs `command` with /bin/sh -c. `onLine` sees each line of its standard
  // output; `onEnd` is called once, when it has ended. Only one child runs
  // at a time: start only when isRunning() is false.
  void start(const QString& command, LineWatcher onLine, EndHandler onEnd);
  // Runs `program` with `arguments` as they are, with no shell between, so
  // that no text of a file can change what is run.
  void startProgram(const QString& program, const QStringList& arguments, LineWatcher onLine,
                    EndHandler onEnd);
  bool isRunning() const;
  // Ends the child and every program it started, without calling its end
  // handler; returns when they have ended.
  void stop();

private:
  void takeOutput(QProcess::ProcessChannel channel);
  void takeLine(QProcess::ProcessChannel channel, const QByteArray& line);
  void ended(bool succeeded);

  QProcess process_;
  QString program_;
  LineWatcher onLine_;
  EndHandler onEnd_;
  QByteArray partial_[2]; // the unfinished last line of stdout and stderr
  QStringList diagnostics_;
  int droppedDiagnostics_ = 0;
};

} // namespace frontpanel
