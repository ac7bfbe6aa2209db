// SPDX-License-Identifier: GPL-3.0-or-later
// A server process of a test's own (an X server, a compositor): started, waited for until it
// serves, and ended with its owner at the latest. One that does not serve says why, so that a
// test can fail with what was started, what it said and how long it was waited for.
#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

class ServerProcess {
 public:
  // How long Start waits by default: a loaded machine, a sanitizer build.
  static constexpr int StartMs = 60000;

  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The process, to set its environment and its standard input and output before Start and to
  // read what it wrote. Its standard error is Start's: kept in a file, for Failure.
  QProcess& Process() { return process_; }

  // Starts program and waits until serves() says it serves, it has ended, or waitMs have passed;
  // whether it serves. It needs no event loop: serves() may read what the process wrote to a
  // channel it left open, which is read meanwhile.
  bool Start(const QString& program, const QStringList& arguments,
             const std::function<bool(QProcess&)>& serves, int waitMs = StartMs) {
    failure_.clear();
    if (errors_.isValid()) process_.setStandardErrorFile(ErrorsPath());
    QElapsedTimer waited;
    waited.start();
    const QDeadlineTimer deadline(waitMs);
    process_.start(program, arguments);
    process_.waitForStarted(waitMs);
    while (!serves(process_)) {
      if (process_.state() == QProcess::NotRunning) {
        failure_ = Started(program, arguments) + HowItEnded(waited.elapsed()) + WhatItSaid();
        return false;
      }
      if (deadline.hasExpired()) {
        failure_ = Started(program, arguments) +
                   QStringLiteral(" did not serve within %1 ms").arg(waitMs) + WhatItSaid();
        return false;
      }
      process_.waitForFinished(
          PollMs);  // reads its channels meanwhile; returns early should it end
    }
    return true;
  }

  // Why the last Start did not serve, in a sentence: the command, how it ended or how long it
  // was waited for, and the end of what it wrote on standard error. Empty when it served.
  const QString& Failure() const { return failure_; }

  bool Running() const { return process_.state() == QProcess::Running; }

  // Ends the process and waits until it is gone.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(StopMs)) {
      process_.kill();
      process_.waitForFinished(StopMs);
    }
  }

 private:
  static constexpr int StopMs = 30000;
  static constexpr int PollMs = 20;
  // Enough of standard error for the last lines a server says before it gives up.
  static constexpr qint64 SaidBytes = 2000;

  QString ErrorsPath() const { return errors_.filePath(QStringLiteral("stderr")); }

  static QString Started(const QString& program, const QStringList& arguments) {
    return u'"' + QStringList(QStringList{program} + arguments).join(u' ') + u'"';
  }

  QString HowItEnded(qint64 afterMs) const {
    if (process_.error() == QProcess::FailedToStart)
      return QStringLiteral(" could not be started (%1)").arg(process_.errorString());
    const QString how = process_.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("crashed")
                            : QStringLiteral("ended with exit code %1").arg(process_.exitCode());
    return QStringLiteral(" %1 after %2 ms, without serving").arg(how).arg(afterMs);
  }

  // The end of what the process wrote on standard error, or that it wrote nothing there.
  QString WhatItSaid() const {
    QFile errors(ErrorsPath());
    if (!errors.open(QIODevice::ReadOnly)) return QStringLiteral("; nothing on standard error");
    errors.seek(std::max<qint64>(0, errors.size() - SaidBytes));
    const QString said = QString::fromLocal8Bit(errors.readAll()).trimmed();
    if (said.isEmpty()) return QStringLiteral("; nothing on standard error");
    return QStringLiteral("; on standard error:\n") + said;
  }

  QProcess process_;
  QTemporaryDir errors_;  // holds the file standard error goes to
  QString failure_;
};
