// SPDX-License-Identifier: GPL-3.0-or-later
// The editor widget behind TMemo and TRichEdit: Scintilla, made to look and behave like a plain
// text box. Internal to the layer.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <string_view>

class TPlainTextEditor : public QsciScintilla {
 public:
  TPlainTextEditor();

  // Sends a Scintilla message; raises std::bad_alloc when Scintilla raised it or reports a
  // failure through its status, which is then cleared.
  long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
  long Send(unsigned int message, unsigned long wParam, const char* lParam) const;

  // The whole text, UTF-8, in place: valid until the text next changes.
  std::string_view Bytes() const;
  // Replaces the whole text with bytes (UTF-8, any bytes allowed, NUL included) in one step the
  // user can undo, the caret at the start; it becomes the only step Ctrl+Z can undo. When it
  // fails the editor keeps its old text exactly, and the failure is raised.
  void ReplaceAll(std::string_view bytes);
  // Appends bytes to the text as one step the user can undo. When it fails the editor keeps its
  // old text exactly, and the failure is raised.
  void Append(std::string_view bytes);

  // Read-only to the user while a command works on the text; programmatic writes still go
  // through. A busy editor shows the window's colour behind its text, and keeps caret and
  // selection.
  void SetBusy(bool busy);
  bool Busy() const { return busy_; }

 protected:
  void changeEvent(QEvent* event) override;
  // Tab and Shift+Tab move the focus on, as in a plain text box, instead of inserting a tab.
  bool focusNextPrevChild(bool next) override;

 private:
  // Takes the widget's font and palette into Scintilla's styles.
  void FollowLook();
  void RequireSuccess() const;
  void PutBack(std::string_view text);

  bool busy_ = false;
};
