// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: owns Qt's application, the forms and the message loop, and reports
// the exceptions that leave event handlers and the handling of any event.
#pragma once

#include <functional>
#include <memory>

#include "Classes.h"
#include "Exception.h"

class QApplication;
class QTranslator;
class TForm;
class TInputHold;
class TWaylandClipboard;

class TApplication : public TComponent {
 public:
  // Receives the exceptions that leave event handlers, instead of the error box.
  using TExceptionEvent = std::function<void(TObject* sender, const Exception& error)>;

  TApplication();
  ~TApplication() override;

  // Creates Qt's application unless one exists already, and has Qt's own texts (the buttons of
  // message boxes) and the editors' context menu follow the user's language where a translation
  // covers it. In the application it creates, an exception that leaves the handling of any event
  // goes to HandleException, and message processing goes on. The threads Qt paints large fills
  // on are created here and kept, so that no paint has to create one. Calling it again does
  // nothing.
  void Initialize();
  // Kept for the start-up sequence; a Qt main window is always on the task bar.
  void SetMainFormOnTaskBar(bool value) { mainFormOnTaskBar_ = value; }

  // Creates a form owned by the application and stores it in *reference. The first form created
  // becomes the main form.
  template <class Form>
  void CreateForm(Form** reference) {
    Form* form = new Form(this);  // owned by this application from here on
    *reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
  }

  // Shows the main form and processes events until the last window closes or Terminate is
  // called. Returns at once when no Qt application or no main form exists. A call of exit()
  // while the loop runs ends the process at once with status 1, with nothing torn down: Qt's
  // platform plugins call exit(1) from inside the loop when the window system's connection is
  // gone, and neither the widgets nor the leak checker of a sanitizer build must run under it.
  void Run();
  // Destroys the forms, then the Qt application if Initialize created it. The program's entry
  // calls it once start-up has returned; it is the one application's only teardown, since static
  // destruction leaves that alone (see Application). Widgets cannot outlive Qt's own globals,
  // which static destruction takes.
  void Shutdown();
  // Asks the message loop to end; it ends once the event being handled returns.
  void Terminate();

  // Dispatches the pending events and returns without waiting for more. Does nothing when no Qt
  // application exists, so code that reports progress also runs in plain programs. While
  // MaxNestedHandlers event handlers are running, user input waits in the queue for an outer
  // level to take it; paint, timer and close events are still dispatched.
  void ProcessMessages();

  // Dispatches the pending events but user input (keys, mouse, touch), which waits in the queue:
  // the window paints, follows resizing and moves, answers the window system and records a
  // request to close, while nothing the user does can start a command or change a text. For long
  // work between progress reports. Qt's Wayland platform hands input over even then: a step
  // holds it with THeldInput (HeldInput.h) as well.
  void ProcessMessagesHoldingInput();

  // Event handlers running now, nested inside one another's message processing.
  int HandlerDepth() const { return handlerDepth_; }
  // Beyond this many running handlers, a handler started from a queued click would nest deeper
  // with every click and finally exhaust the stack.
  static constexpr int MaxNestedHandlers = 32;

  // Reports the exception being handled: to OnException when set, else in an error box. Call it
  // only from inside a catch block.
  void HandleException(TObject* sender);
  // Shows error's message in a modal error box captioned with Title().
  void ShowException(const Exception& error);
  void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }

  // The caption of error boxes: the program's name.
  UnicodeString Title() const;

  // The layer's clipboard beside Qt's on Wayland (see editor/WaylandClipboard.h), made on the
  // GUI thread the first time it is asked for, and gone before Qt's application; null off
  // Wayland or when the compositor offers no clipboard.
  TWaylandClipboard* WaylandClipboard();

  // The keeper of the user input held while a step runs (see HeldInput.h), made the first time
  // it is asked for, and gone before Qt's application; null without a Qt application, or when
  // there was no memory to make it.
  TInputHold* InputHold() noexcept;

 private:
  friend void RunEventHandler(TObject* sender, const std::function<void()>& handler) noexcept;

  void Report(TObject* sender, const Exception& error);
  // Registered with atexit by the first Run: ends the process at once when exit() was called
  // from inside the loop.
  static void EndAtOnceIfLooping() noexcept;

  std::unique_ptr<QApplication> ownApplication_;
  std::unique_ptr<QTranslator> qtTexts_;      // installed in ownApplication_
  std::unique_ptr<QTranslator> editorTexts_;  // the editors' context menu, installed likewise
  TForm* mainForm_ = nullptr;
  bool mainFormOnTaskBar_ = false;
  bool terminated_ = false;
  bool looping_ = false;  // Run's loop is running
  int handlerDepth_ = 0;
  TExceptionEvent onException_;
  std::unique_ptr<TWaylandClipboard> waylandClipboard_;
  bool waylandClipboardTried_ = false;
  std::unique_ptr<TInputHold> inputHold_;
};

// The one application object; it exists for the program's whole run and is never destroyed, so
// an exit() from inside the message loop cannot take the loop's widgets down under it.
extern TApplication* Application;

// Runs an event handler for sender. No exception leaves it: one that leaves the handler goes to
// Application->HandleException, and the caller's event loop goes on. When the outermost handler
// ends, the memory its commands freed goes back to the system.
void RunEventHandler(TObject* sender, const std::function<void()>& handler) noexcept;
