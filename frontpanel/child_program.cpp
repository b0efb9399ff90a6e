#include "child_program.h"

#include "process_tree.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace frontpanel {
namespace {

// How long a stopped child may take to end before it is killed.
constexpr int kStopGraceMs = 3000;

// Writes to the window's own terminal. When nothing reads it any more (a
// pipe whose reader ended) the write fails with EPIPE instead of ending the
// window: SIGPIPE is held back around it and a pending one taken away.
void writeAll(int fd, const QByteArray& bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      break; // the terminal is gone; the window goes on without it
    }
    data += written;
    left -= written;
  }
  const timespec noWait = {0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

ChildProgram::ChildProgram(QObject* parent) : QObject(parent) {
  // The child reads the window's terminal, as it did when the window waited.
  process_.setInputChannelMode(QProcess::ForwardedInputChannel);
  connect(&process_, &QProcess::readyReadStandardOutput, this,
          [this] { takeOutput(QProcess::StandardOutput); });
  connect(&process_, &QProcess::readyReadStandardError, this,
          [this] { takeOutput(QProcess::StandardError); });
  connect(&process_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
          [this](int status, QProcess::ExitStatus how) {
            ended(how == QProcess::NormalExit && status == 0);
          });
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      diagnostics_ << program_ + ": cannot be started: " + process_.errorString();
      ended(false);
    }
  });
}

ChildProgram::~ChildProgram() {
  stop();
}

void ChildProgram::start(const QString& command, LineWatcher onLine, EndHandler onEnd) {
  startProgram("/bin/sh", {"-c", command}, std::move(onLine), std::move(onEnd));
}

void ChildProgram::startProgram(const QString& program, const QStringList& arguments,
                                LineWatcher onLine, EndHandler onEnd) {
  onLine_ = std::move(onLine);
  onEnd_ = std::move(onEnd);
  partial_[0].clear();
  partial_[1].clear();
  diagnostics_.clear();
  droppedDiagnostics_ = 0;
  program_ = program;
  process_.start(program, arguments);
}

bool ChildProgram::isRunning() const {
  return process_.state() != QProcess::NotRunning;
}

void ChildProgram::stop() {
  onLine_ = nullptr;
  onEnd_ = nullptr;
  if (process_.state() == QProcess::Starting) {
    process_.waitForStarted(kStopGraceMs);
  }
  if (process_.state() == QProcess::Running) {
    stopProcessTree(static_cast<pid_t>(process_.processId()), kStopGraceMs);
    process_.waitForFinished(kStopGraceMs);
  }
}

void ChildProgram::takeOutput(QProcess::ProcessChannel channel) {
  process_.setReadChannel(channel);
  const QByteArray bytes = process_.readAll();
  writeAll(channel == QProcess::StandardOutput ? STDOUT_FILENO : STDERR_FILENO, bytes);
  QByteArray& partial = partial_[channel];
  partial += bytes;
  int start = 0;
  for (int end = partial.indexOf('\n'); end >= 0; end = partial.indexOf('\n', start)) {
    takeLine(channel, partial.mid(start, end - start));
    start = end + 1;
  }
  partial.remove(0, start);
  // A line without end is handed on in pieces rather than held without bound.
  if (partial.size() > kKeptLineLength * 16) {
    takeLine(channel, partial);
    partial.clear();
  }
}

void ChildProgram::takeLine(QProcess::ProcessChannel channel, const QByteArray& line) {
  const QString text = QString::fromLocal8Bit(line);
  if (channel == QProcess::StandardOutput) {
    if (onLine_) {
      onLine_(text);
    }
  } else if (diagnostics_.size() < kKeptDiagnostics) {
    diagnostics_ << text.left(kKeptLineLength);
  } else {
    ++droppedDiagnostics_;
  }
}

void ChildProgram::ended(bool succeeded) {
  takeOutput(QProcess::StandardOutput);
  takeOutput(QProcess::StandardError);
  for (auto channel : {QProcess::StandardOutput, QProcess::StandardError}) {
    if (!partial_[channel].isEmpty()) {
      takeLine(channel, partial_[channel]);
      partial_[channel].clear();
    }
  }
  ChildEnd end{succeeded, diagnostics_};
  if (droppedDiagnostics_ > 0) {
    end.diagnostics << QString("(%1 more lines on the terminal)").arg(droppedDiagnostics_);
  }
  // The handler may start the next child, which replaces these.
  EndHandler onEnd = std::move(onEnd_);
  onEnd_ = nullptr;
  onLine_ = nullptr;
  if (onEnd) {
    onEnd(end);
  }
}

} // namespace frontpanel
