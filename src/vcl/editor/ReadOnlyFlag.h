// SPDX-License-Identifier: GPL-3.0-or-later
// The one owner of Scintilla's read-only flag, and so the one place where a busy editor refuses
// every change. Internal to the layer.
#pragma once

class QsciScintillaBase;

// Scintilla's read-only flag, owned here alone: set while the editor is busy (a command works on
// its text, or a long write of the layer's own goes in), lifted while the layer itself writes,
// and set while the editor refuses the change an edit is making, whoever makes it. The flag
// belongs to the document shown, so it is applied again after a document switch.
//
// This is where a busy editor refuses every change: Scintilla refuses edits while the flag is
// set, and the flag cannot be lifted while the editor is busy, except by the write that made it
// busy. A worker may be reading the text's bytes in place meanwhile.
class TReadOnlyFlag {
 public:
  explicit TReadOnlyFlag(const QsciScintillaBase& editor) : editor_(editor) {}

  void SetBusy(bool busy) noexcept;
  bool Busy() const { return busy_; }
  void SetRefusing(bool refusing) noexcept;
  // Puts the flag on the document shown as the state asks. Allocates nothing.
  void Apply() const noexcept;

  // Lifts the flag for the layer's own writes while it lives. Raises Exception, the flag left
  // as it was, when the editor is busy; a long write that makes the editor busy itself lifts
  // the flag first, and sets it again with Pause while events are handled between its slices.
  class Lift {
   public:
    explicit Lift(TReadOnlyFlag& flag) : flag_(flag) {
      if (flag_.busy_) RaiseBusy();
      ++flag_.lifts_;
      flag_.Apply();
    }
    ~Lift() {
      --flag_.lifts_;
      flag_.Apply();
    }
    Lift(const Lift&) = delete;
    Lift& operator=(const Lift&) = delete;

   private:
    TReadOnlyFlag& flag_;
  };

  // Sets the flag while it lives, whatever lifts it.
  class Pause {
   public:
    explicit Pause(TReadOnlyFlag& flag) : flag_(flag) {
      ++flag_.pauses_;
      flag_.Apply();
    }
    ~Pause() {
      --flag_.pauses_;
      flag_.Apply();
    }
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    TReadOnlyFlag& flag_;
  };

 private:
  [[noreturn]] static void RaiseBusy();

  const QsciScintillaBase& editor_;
  bool busy_ = false;
  bool refusing_ = false;
  int lifts_ = 0;
  int pauses_ = 0;
};
