// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QSemaphore>
#include <QThreadPool>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CloseRequests.h"
#include "EventGuard.h"
#include "Form.h"
#include "HeldInput.h"
#include "ProcessMemory.h"
#include "Translations.h"
#include "WaylandConnection.h"
#include "editor/WaylandClipboard.h"

namespace {

// Never destroyed: the program's entry tears the application down with Shutdown. Qt's X11
// platform calls exit() from inside the message loop when its connection breaks, and a teardown
// from static destruction would then destroy the widgets and Qt's application under the running
// loop. Left alone, the application stays reachable from Application until the process is gone.
TApplication& TheApplication() {
  static auto* application = new TApplication;
  return *application;
}

// Qt keeps references to argc and argv for the application's lifetime.
int programArgc = 1;
char programName[] = "heapsort-demo";
char* programArgv[] = {programName, nullptr};

// Qt's raster engine hands the pieces of a large fill to the threads of Qt's global pool and waits
// for them to finish, and the pool creates its threads as paints ask for them and ends them after
// half a minute idle. Creating one is fatal when memory runs short: Qt aborts the program when the
// new thread's event loop cannot be allocated, and the paint waits for good when the thread cannot
// be created at all, its piece never run. So the pool's threads are all created here, before
// anything paints, and kept for the program's life: a paint only hands them work.
void KeepPaintingThreads() {
  // A fill is bound by memory's speed: more threads than this gain it little, and each one kept
  // is a stack and an event loop of its own.
  constexpr int MaxPaintingThreads = 4;
  // The longest start-up waits for them; they start within milliseconds even on a loaded machine.
  constexpr int StartMilliseconds = 5000;
  struct Gate {
    QSemaphore started;
    QSemaphore open;
  };
  QThreadPool& pool = *QThreadPool::globalInstance();
  pool.setMaxThreadCount(std::min(pool.maxThreadCount(), MaxPaintingThreads));
  pool.setExpiryTimeout(-1);
  const int threads = pool.maxThreadCount();
  // Shared with the tasks, as one whose thread could not start in time runs after this returns.
  const auto gate = std::make_shared<Gate>();
  // Each task holds its thread until every task has one, so that each has a thread of its own.
  for (int k = 0; k < threads; ++k) {
    pool.start([gate] {
      gate->started.release();
      gate->open.acquire();
    });
  }
  gate->started.tryAcquire(threads, StartMilliseconds);
  gate->open.release(threads);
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
  inputHold_.reset();
  waylandClipboard_.reset();  // while Qt's connection, which it talks on, is still open
  waylandClipboardTried_ = false;
  ownApplication_.reset();
}

void TApplication::Initialize() {
  if (QCoreApplication::instance() != nullptr) return;
  ownApplication_ = MakeGuardedApplication(programArgc, programArgv);
  KeepPaintingThreads();
  qtTexts_ = LoadTranslation(QStringLiteral("qtbase"));
  editorTexts_ = LoadTranslation(QStringLiteral("qscintilla"));
  // Before any window has the focus: the compositor tells a device the clipboard as the focus
  // comes, and one made later would hear of it only at its next change.
  WaylandClipboard();
}

TWaylandClipboard* TApplication::WaylandClipboard() {
  if (waylandClipboardTried_) return waylandClipboard_.get();
  wl_display* display = QtWaylandDisplay();
  if (display == nullptr) return nullptr;  // Qt's application and its platform are not up yet
  waylandClipboardTried_ = true;
  try {
    waylandClipboard_ = std::make_unique<TWaylandClipboard>(display);
  } catch (...) {
    // Qt's own clipboard serves then, on the GUI thread.
  }
  return waylandClipboard_.get();
}

TInputHold* TApplication::InputHold() noexcept {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  if (!inputHold_) {
    try {
      inputHold_ = std::make_unique<TInputHold>();
    } catch (...) {
      return nullptr;  // the step runs with the platform's own holding alone
    }
  }
  return inputHold_.get();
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
  // Qt's Wayland platform queues input too, but hands all of it over at its next event delivered
  // at once (the expose of a frame), a key or a click acting then. While a hold keeps what
  // reaches a window, the queue is taken at each pass instead: held, or an Esc seen as it comes.
  // Qt's X11 platform keeps input in its own queue, as asked.
  const bool holding = inputHold_ && inputHold_->Holding() &&
                       QGuiApplication::platformName() != QLatin1String("xcb");
  QCoreApplication::processEvents(holding ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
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
  TCloseRequestsKept closes;
  box.exec();
  closes.Honour(box.windowHandle());
}

UnicodeString TApplication::Title() const {
  return UnicodeString(QCoreApplication::applicationName());
}
