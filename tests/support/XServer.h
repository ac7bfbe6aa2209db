// SPDX-License-Identifier: GPL-3.0-or-later
// An X server of a test's own, for what only a real X server shows.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "support/ServerProcess.h"

// An X server of the test's own (Xvfb) on a free display, ended with the test at the latest.
class XServer {
 public:
  static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

  XServer() {
    // Xvfb writes the display's number on the descriptor -displayfd names once it serves.
    const bool serves = server_.Start(Program(),
                                      {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                       QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                                      [](QProcess& server) { return server.canReadLine(); });
    if (!serves) return;
    const QByteArray number = server_.Process().readLine().trimmed();
    if (number.isEmpty())
      failure_ = QStringLiteral("Xvfb wrote an empty line for its display's number");
    else
      display_ = u':' + QString::fromLatin1(number);
  }

  // The display's name, as DISPLAY gives it; empty when the server did not start.
  const QString& Display() const { return display_; }
  // Why the server did not start, in a sentence (see ServerProcess::Failure); empty when it did.
  QString Failure() const { return server_.Failure().isEmpty() ? failure_ : server_.Failure(); }

  // Ends the server and waits until it is gone.
  void Stop() { server_.Stop(); }

 private:
  ServerProcess server_;
  QString display_;
  QString failure_;  // what was wrong once the server had answered
};
