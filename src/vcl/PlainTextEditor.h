// SPDX-License-Identifier: GPL-3.0-or-later
// The editor widget behind TMemo and TRichEdit: Scintilla, made to look and behave like a plain
// text box. Internal to the layer.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <optional>
#include <string>
#include <string_view>

class TPlainTextEditor : public QsciScintilla {
 public:
  TPlainTextEditor();

  // Wraps long lines at word boundaries, or shows each line on one line of the screen.
  void SetWordWrap(bool wrap);

  // Sends a Scintilla message; raises std::bad_alloc when Scintilla raised it or reports a
  // failure through its status, which is then cleared.
  long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
  long Send(unsigned int message, unsigned long wParam, const char* lParam) const;

  // The whole text, UTF-8, in place: valid until the text next changes.
  std::string_view Bytes() const;
  // The context menu's edits, each one edit as the user's events are (see event()).
  void cut() override;
  void paste() override;
  void undo() override;
  void redo() override;
  void removeSelectedText() override;

  // Replaces the whole text with bytes (UTF-8, any bytes allowed, NUL included) in one step the
  // user can undo, the caret at the start; it becomes the only step Ctrl+Z can undo. When it
  // fails the editor keeps its old text exactly, and the failure is raised.
  void ReplaceAll(std::string_view bytes);
  // Appends bytes to the text as one step the user can undo. When it fails the editor keeps its
  // old text exactly, and the failure is raised.
  void Append(std::string_view bytes);

  // Read-only to the user while a command works on the text; programmatic writes still go
  // through. A busy editor is tinted with the selection colour and shows a busy cursor, without
  // laying its text out again; it keeps caret and selection. Raises nothing: when the look cannot
  // change for want of memory, the editor still becomes writable again.
  void SetBusy(bool busy) noexcept;
  bool Busy() const { return busy_; }

 protected:
  // What the user does to the text (keys, the input method, paste, drops) is one edit that
  // succeeds or leaves the text exactly as it was; its failure is raised.
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab move the focus on, as in a plain text box, instead of inserting a tab.
  bool focusNextPrevChild(bool next) override;

 private:
  // Takes the widget's font and palette into Scintilla's styles.
  void FollowLook();
  void RequireSuccess() const;
  void PutBack(std::string_view text);
  template <class Handle>
  bool AsOneEdit(Handle handle);
  void KeepTextBeforeChange(int modificationType);
  void PutBackTextBeforeEdit();
  void PaintBusyTint();

  bool busy_ = false;
  int userEvents_ = 0;
  // The text as it was before the user's event being handled first changed it.
  std::optional<std::string> textBeforeEdit_;
  bool editRefused_ = false;  // the text could not be kept, so the change was dropped
  bool editFailed_ = false;
};
