// SPDX-License-Identifier: GPL-3.0-or-later
// Another X11 program reading the clipboard or PRIMARY: xclip, which the testing set installs.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <optional>
#include <string>

// Whether xclip is there to read a selection with.
inline bool CanReadAsAnotherProgram() {
  return !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty();
}

// What another program reads of selection as target with xclip, the events processed meanwhile
// as the window's loop would; nullopt when it reads nothing (no owner, or no text).
inline std::optional<std::string> ReadByAnotherProgram(const char* selection,
                                                       const char* target = "UTF8_STRING") {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"),
              {QStringLiteral("-o"), QStringLiteral("-selection"), QString::fromLatin1(selection),
               QStringLiteral("-t"), QString::fromLatin1(target)});
  QDeadlineTimer deadline(20000);
  while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    xclip.waitForFinished(1);
  }
  if (xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0) return std::nullopt;
  return xclip.readAllStandardOutput().toStdString();
}
