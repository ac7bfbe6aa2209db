// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include <malloc.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

#include "Form.h"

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

// Never destroyed: the program's entry tears the application down with Shutdown. Qt's X11
// platform calls exit() from inside the message loop when its connection breaks, and a teardown
// from static destruction would then destroy the widgets and Qt's application under the running
// loop. Left alone, the application stays reachable from Application until the process is gone.
// The threads that work beside the window take their memory from the arena where the window's
// thread freed some, not from arenas of their own: a command's buffers, made on them, would
// otherwise be fresh pages beside the freed ones, its peak memory megabytes higher. Set before
// any thread starts, as the one application object is made at start-up.
void ShareOneMemoryArena() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 1);
#endif
}

TApplication& TheApplication() {
  static auto* application = new TApplication;
  return *application;
}

// Qt keeps references to argc and argv for the application's lifetime.
int programArgc = 1;
char programName[] = "heapsort-demo";
char* programArgv[] = {programName, nullptr};

// The catalogue named catalogue (Qt's "qtbase", QScintilla's "qscintilla") in the first of the
// user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that it covers, installed in the running
// application; null when it covers none, and its texts stay in English.
std::unique_ptr<QTranslator> LoadTranslation(const QString& catalogue) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(), catalogue, QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return nullptr;
  }
  QCoreApplication::installTranslator(translator.get());
  return translator;
}

}  // namespace

TApplication* Application = &TheApplication();

TApplication::TApplication() : TComponent(nullptr) {
  ShareOneMemoryArena();
}

TApplication::~TApplication() {
  Shutdown();
}

void TApplication::Shutdown() {
  mainForm_ = nullptr;
  DestroyComponents();  // widgets before the Qt application they belong to
  editorTexts_.reset();
  qtTexts_.reset();
  ownApplication_.reset();
}

void TApplication::Initialize() {
  if (QCoreApplication::instance() != nullptr) return;
  ownApplication_ = std::make_unique<GuardedApplication>(programArgc, programArgv);
  qtTexts_ = LoadTranslation(QStringLiteral("qtbase"));
  editorTexts_ = LoadTranslation(QStringLiteral("qscintilla"));
}

void TApplication::Run() {
  if (QCoreApplication::instance() == nullptr || mainForm_ == nullptr || terminated_) return;
  // Handlers registered later run earlier: this one before the leak checker's, registered at
  // start. Should there be no room to register it, an exit() from the loop still finds the
  // application left alone by static destruction.
  [[maybe_unused]] static const int atExit = std::atexit(&EndAtOnceIfLooping);
  mainForm_->Show();
  struct Looping {
    explicit Looping(bool& looping) : looping_(looping) { looping_ = true; }
    ~Looping() { looping_ = false; }
    bool& looping_;
  } looping(looping_);
  QApplication::exec();
}

void TApplication::EndAtOnceIfLooping() noexcept {
  if (!Application->looping_) return;
  std::fflush(nullptr);
  std::_Exit(1);
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance() == nullptr) return;
  const bool nestedTooDeep = handlerDepth_ >= MaxNestedHandlers;
  QCoreApplication::processEvents(nestedTooDeep ? QEventLoop::ExcludeUserInputEvents
                                                : QEventLoop::AllEvents);
}

void TApplication::ProcessMessagesHoldingInput() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TApplication::AwaitWork(const std::function<void()>& work) {
  if (QCoreApplication::instance() == nullptr) return work();
  std::future<void> done = std::async(std::launch::async, work);
  // Long enough to leave the worker the processor, short enough that a paint or a resize is
  // answered within a frame or two.
  constexpr std::chrono::milliseconds Poll{10};
  do {
    ProcessMessagesHoldingInput();
  } while (done.wait_for(Poll) != std::future_status::ready);
  done.get();
}

void TApplication::HandleException(TObject* sender) {
  try {
    throw;
  } catch (const Exception& error) {
    Report(sender, error);
  } catch (const std::exception& error) {
    Report(sender, Exception(UnicodeString(AnsiString(error.what()))));
  } catch (...) {
    Report(sender, Exception(u""));
  }
}

void TApplication::Report(TObject* sender, const Exception& error) {
  if (onException_) {
    onException_(sender, error);
  } else {
    ShowException(error);
  }
}

void TApplication::ShowException(const Exception& error) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::fprintf(stderr, "%s\n", error.what());  // no GUI to show a box in
    return;
  }
  QMessageBox box(QMessageBox::Critical, Title().ToQString(), error.Message().ToQString(),
                  QMessageBox::Ok);
  box.exec();
}

UnicodeString TApplication::Title() const {
  return UnicodeString(QCoreApplication::applicationName());
}

void RunEventHandler(TObject* sender, const std::function<void()>& handler) noexcept {
  struct Nesting {
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    ~Nesting() noexcept {
      // A burst of nested commands frees hundreds of megabytes in pieces the allocator would
      // otherwise keep for good.
      if (--depth_ == 0) malloc_trim(0);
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
