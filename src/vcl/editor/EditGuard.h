// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps an editor's text whole when an edit fails: the guard that makes each of the user's
// events one edit, done whole or not at all. Internal to the layer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ReadOnlyFlag.h"

class TPlainTextEditor;

// Makes what the user does to the text (keys, the input method, paste, drops, undo) one edit that
// succeeds or leaves the text exactly as it was; Scintilla neither unwinds an edit that fails half
// way nor takes edits after one. The text from before the event's first change is kept, and put
// back in a fresh document when the event fails; an event whose text could not be kept is refused
// its change instead, and raises std::bad_alloc. Events nested in one (those handled while a
// paste processes events between its slices) belong to it.
class TEditGuard {
 public:
  TEditGuard(TPlainTextEditor& editor, TReadOnlyFlag& readOnly)
      : editor_(editor), readOnly_(readOnly) {}

  // Runs handle as one edit and returns what it returned; its failure is raised.
  bool AsOneEdit(const std::function<bool()>& handle);
  // Scintilla's notice of a change about to be made, of modificationType.
  void BeforeChange(int modificationType);
  // Whether the event being handled has been refused its change, the text before it not kept for
  // want of memory; AsOneEdit raises std::bad_alloc for it at the end of the outermost event.
  bool Refused() const { return editRefused_; }

 private:
  void PutBackTextBeforeEdit();

  TPlainTextEditor& editor_;
  TReadOnlyFlag& readOnly_;
  int userEvents_ = 0;
  // The text as it was before the user's event being handled first changed it.
  std::optional<std::string> textBeforeEdit_;
  bool editRefused_ = false;  // the text could not be kept, so the change was dropped
  bool editFailed_ = false;
};
