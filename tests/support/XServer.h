// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of a test's own, for what only a real X server shows.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// An X server of the test's own (Xvfb) on a free display, ended with the test at the latest.
class XServer {
 public:
  static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

  XServer() {
    server_.start(Program(), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QDeadlineTimer deadline(StartMs);
    while (!server_.canReadLine() &&
           server_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    const QByteArray number = server_.readLine().trimmed();
    if (!number.isEmpty()) display_ = u':' + QString::fromLatin1(number);
  }
  ~XServer() { Stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // The display's name, as DISPLAY gives it; empty when the server did not start.
  const QString& Display() const { return display_; }

  // Ends the server and waits until it is gone.
  void Stop() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(StopMs)) {
      server_.kill();
      server_.waitForFinished(StopMs);
    }
  }

 private:
  static constexpr int StartMs = 60000;
  static constexpr int StopMs = 30000;

  QProcess server_;
  QString display_;
};
