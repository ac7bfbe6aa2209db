// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt application without a GUI, for a test that needs Qt's core (processes, timers, an event
// loop) but shows nothing and does not start the program in its own process.
#pragma once

#include <QCoreApplication>
#include <string>

class CoreApplication {
 public:
  // program: the name the application has, as argv[0] gives it.
  explicit CoreApplication(const char* program) : program_(program) {}
  CoreApplication(const CoreApplication&) = delete;
  CoreApplication& operator=(const CoreApplication&) = delete;

 private:
  // The application keeps argc and argv for its lifetime, so they are members before it.
  std::string program_;
  int argc_ = 1;
  char* argv_[2] = {program_.data(), nullptr};
  QCoreApplication application_{argc_, argv_};
};
