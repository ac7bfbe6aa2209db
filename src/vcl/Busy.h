// SPDX-License-Identifier: GPL-3.0-or-later
// An editor shown busy while work on its text runs: the one way a memo, a rich edit or the
// layer's own editor becomes busy, and becomes editable again.
#pragma once

class TCustomMemo;
class TPlainTextEditor;

// Makes an editor busy for as long as it lives: while a command works on its text, or while a
// long copy, transfer or paste of the layer's own runs beside the window. A busy editor takes no
// keystrokes, pastes or drops from the user, is read-only to assistive technology and shows a
// tint and a busy cursor; the caret, the selection and the layer's own writes go on. When it
// ends, by a return or by an exception, the editor is as busy as it was before it began, so work
// nested in other work on the same editor leaves it busy until the outer work ends. Neither its
// constructor nor its destructor raises or allocates.
class TBusy {
 public:
  explicit TBusy(TCustomMemo& memo) noexcept;
  // For the layer's insides, which work on the editor widget itself.
  explicit TBusy(TPlainTextEditor& editor) noexcept;
  ~TBusy();
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TPlainTextEditor& editor_;
  bool wasBusy_;
};
