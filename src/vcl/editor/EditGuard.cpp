// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditGuard.h"

#include <new>

#include "PlainTextEditor.h"
#include "QuietChanges.h"

// Counts nested events in userEvents_, so that only the outermost one settles the edit. Before an
// event's first change, BeforeChange copies the text or, short of memory, makes the editor refuse
// changes. When the outermost event ends, the copy is dropped on success or put back on failure,
// and a refused change raises std::bad_alloc.
bool TEditGuard::AsOneEdit(const std::function<bool()>& handle) {
  ++userEvents_;
  bool handled = false;
  try {
    const TQuietChanges quiet(editor_);
    handled = handle();
  } catch (...) {
    // Reported where it is caught; an outer event on this editor then ends without raising again.
    editFailed_ = true;
    if (--userEvents_ == 0) PutBackTextBeforeEdit();
    throw;
  }
  if (--userEvents_ > 0) return handled;
  if (editFailed_) {
    PutBackTextBeforeEdit();
    return true;
  }
  textBeforeEdit_.reset();
  if (editRefused_) {
    editRefused_ = false;
    readOnly_.SetRefusing(false);
    throw std::bad_alloc();
  }
  return handled;
}

void TEditGuard::PutBackTextBeforeEdit() {
  editFailed_ = false;
  editRefused_ = false;
  readOnly_.SetRefusing(false);
  if (!textBeforeEdit_) return;
  const long anchor = editor_.SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
  const long caret = editor_.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  // Emptied before PutBack, which can throw: a copy left behind would keep BeforeChange from
  // taking the next event's.
  const std::string text = std::move(*textBeforeEdit_);
  textBeforeEdit_.reset();
  editor_.PutBack(text);
  editor_.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

void TEditGuard::BeforeChange(int modificationType) {
  if ((modificationType &
       (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE)) == 0) {
    return;
  }
  // A second copy within the event would hold text already partly edited; changes outside
  // AsOneEdit are not kept here.
  if (userEvents_ == 0 || textBeforeEdit_ || editRefused_) return;
  try {
    textBeforeEdit_.emplace(editor_.Bytes());
  } catch (const std::bad_alloc&) {
    // Read-only now, Scintilla drops the change it is about to make.
    editRefused_ = true;
    readOnly_.SetRefusing(true);
  }
}
