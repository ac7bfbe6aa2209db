// SPDX-License-Identifier: GPL-3.0-or-later
// User input held while a step of the window's own runs: the one way the layer keeps keys and
// clicks from acting in the middle of work beside the window or a paste in slices, on every
// platform. Qt's X11 platform leaves user input in its own queue while events are processed
// without it; its Wayland platform delivers keys and clicks even then, so a click on a button or a
// key in another control would act mid-step there.
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;
class QWindow;
class TTransferCancel;

// The application's one keeper of held input (see THeldInput), which the application owns:
// while holders live, an event filter on Qt's application.
class TInputHold : public QObject {
 public:
  TInputHold() = default;
  ~TInputHold() override;
  TInputHold(const TInputHold&) = delete;
  TInputHold& operator=(const TInputHold&) = delete;

  // A holder begins and ends; the first begins holding, the last posts what was held.
  void Begin() noexcept;
  void End() noexcept;
  bool Holding() const { return holders_ > 0; }
  // Where Esc gives up what, for as long as the holder that set it lives; null: nothing.
  struct TEscape {
    const QWindow* in = nullptr;
    TTransferCancel* cancel = nullptr;
  };
  TEscape Escape() const { return escape_; }
  void SetEscape(TEscape escape) noexcept { escape_ = escape; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct THeld {
    QPointer<QObject> window;
    std::unique_ptr<QEvent> event;
  };
  bool GivesUp(const QObject* watched, const QEvent& event);
  void Keep(QObject* window, const QEvent& event);

  int holders_ = 0;
  TEscape escape_;
  bool escapeDown_ = false;  // Esc gave up a step: its release is not kept either
  std::vector<THeld> held_;
};

// Holds user input for as long as it lives. The keys, mouse buttons, moves, wheel turns and
// touches that reach a window of the program meanwhile are kept, and posted back to their
// windows in the order they came when the outermost holder ends; a window gone by then gets
// nothing. A shortcut's key meanwhile is kept as a key, so no shortcut acts mid-step. While a
// modal window is up (an error box a handler shows mid-step), its input is not held. Given a
// cancel, Esc pressed in escapeIn (any window when null) requests it instead of being kept, as
// a person gives up a paste. Without a Qt application it holds nothing. Neither its constructor
// nor its destructor raises.
class THeldInput {
 public:
  THeldInput() noexcept;
  THeldInput(const QWindow* escapeIn, TTransferCancel& cancel) noexcept;
  ~THeldInput();
  THeldInput(const THeldInput&) = delete;
  THeldInput& operator=(const THeldInput&) = delete;

 private:
  TInputHold* hold_;
  bool escapes_ = false;             // this holder set where Esc gives up what
  TInputHold::TEscape outerEscape_;  // what it was before, put back at the end
};
