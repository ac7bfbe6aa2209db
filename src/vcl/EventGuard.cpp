// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventGuard.h"

#include <QApplication>
#include <cstdio>

#include "Application.h"
#include "ProcessMemory.h"

namespace {

// Qt's application, with one guard around the handling of every event: keys, paste, paint,
// timers, accessibility, the input method, and the events dispatched inside a sort's progress
// reports. An exception that leaves a handler goes to Application->HandleException, and message
// processing goes on as if the event had been handled.
class GuardedApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ReportEventFailure();
      return true;
    }
  }

 private:
  // Reports the exception being handled. An event that fails while an earlier failure's error
  // box is up (a paint that fails again on every repaint, say) is written to standard error
  // instead, so boxes do not pile up inside one another.
  void ReportEventFailure() noexcept {
    if (reporting_) {
      std::fputs("heapsort-demo: an event failed while an error was being shown\n", stderr);
      return;
    }
    reporting_ = true;
    try {
      Application->HandleException(Application);
    } catch (...) {
      // A failing report must not take the event loop down with it.
    }
    reporting_ = false;
  }

  bool reporting_ = false;
};

}  // namespace

std::unique_ptr<QApplication> MakeGuardedApplication(int& argc, char** argv) {
  return std::make_unique<GuardedApplication>(argc, argv);
}

void RunEventHandler(TObject* sender, const std::function<void()>& handler) noexcept {
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() noexcept {
      // A burst of nested commands frees hundreds of megabytes in pieces the allocator would
      // otherwise keep for good.
      if (--depth_ == 0) ReturnFreedMemory();
    }
    int& depth_;
  } nesting(Application->handlerDepth_);
  try {
    handler();
  } catch (...) {
    try {
      Application->HandleException(sender);
    } catch (...) {
      // A failing report must not take the event loop down with it.
    }
  }
}
