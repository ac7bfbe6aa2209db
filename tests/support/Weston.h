// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland compositor of a test's own, for what only a real compositor shows: Weston on its X11
// backend inside an X server of the test's own (its headless backend has no seat, so no input and
// no clipboard), its socket in a runtime directory of its own.
#pragma once

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "support/XServer.h"

class Weston {
 public:
  static QString Program() { return QStandardPaths::findExecutable(QStringLiteral("weston")); }
  // Whether a test can have one: Weston and Xvfb are installed.
  static bool Available() { return !Program().isEmpty() && !XServer::Program().isEmpty(); }

  Weston() {
    if (x_.Display().isEmpty() || !runtime_.isValid()) return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), x_.Display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    compositor_.setProcessEnvironment(environment);
    compositor_.setStandardOutputFile(QProcess::nullDevice());
    compositor_.setStandardErrorFile(QProcess::nullDevice());
    compositor_.start(Program(),
                      {QStringLiteral("--backend=x11-backend.so"),
                       QStringLiteral("--socket=") + Socket, QStringLiteral("--use-pixman"),
                       QStringLiteral("--no-config"), QStringLiteral("--idle-time=0")});
    compositor_.waitForStarted(StartMs);  // there may be no event loop yet to tell it
    const QDeadlineTimer deadline(StartMs);
    while (!QFileInfo::exists(runtime_.filePath(Socket)) && !deadline.hasExpired() &&
           compositor_.state() != QProcess::NotRunning) {
      QThread::msleep(20);
    }
    running_ = QFileInfo::exists(runtime_.filePath(Socket));
  }
  ~Weston() { Stop(); }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  // Whether the compositor came up and listens.
  bool Running() const { return running_ && compositor_.state() == QProcess::Running; }
  // The environment of a native Wayland client of this compositor: no X display to fall back to.
  QProcessEnvironment ClientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Socket);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return environment;
  }
  static QString SocketName() { return Socket; }
  // The X display Weston runs in: a key pressed on its keyboard Weston hands on to its clients.
  QString XDisplay() const { return x_.Display(); }
  QString RuntimeDirectory() const { return runtime_.path(); }

  // Ends the compositor and waits until it is gone.
  void Stop() {
    if (compositor_.state() == QProcess::NotRunning) return;
    compositor_.terminate();
    if (!compositor_.waitForFinished(StopMs)) {
      compositor_.kill();
      compositor_.waitForFinished(StopMs);
    }
  }

 private:
  static constexpr int StartMs = 60000;
  static constexpr int StopMs = 30000;
  static inline const QString Socket = QStringLiteral("wayland-test");

  XServer x_;
  QTemporaryDir runtime_;
  QProcess compositor_;
  bool running_ = false;
};
