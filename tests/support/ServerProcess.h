// SPDX-License-Identifier: GPL-3.0-or-later
// A server process of a test's own (an X server, a compositor): started, waited for until it
// serves, and ended with its owner at the latest.
#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The process, to set its environment and channels before Start and to read what it wrote.
  QProcess& Process() { return process_; }

  // Starts program and waits until serves() says it serves, it has ended, or StartMs have
  // passed; whether it serves. It needs no event loop: serves() may read what the process wrote
  // to a channel it left open, which is read meanwhile.
  bool Start(const QString& program, const QStringList& arguments,
             const std::function<bool(QProcess&)>& serves) {
    process_.start(program, arguments);
    process_.waitForStarted(StartMs);
    const QDeadlineTimer deadline(StartMs);
    while (!serves(process_)) {
      if (deadline.hasExpired() || process_.state() == QProcess::NotRunning) return false;
      process_.waitForFinished(
          PollMs);  // reads its channels meanwhile; returns early should it end
    }
    return true;
  }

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
  static constexpr int StartMs = 60000;  // a loaded machine, a sanitizer build
  static constexpr int StopMs = 30000;
  static constexpr int PollMs = 20;

  QProcess process_;
};
