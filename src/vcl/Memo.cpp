// SPDX-License-Identifier: GPL-3.0-or-later
#include "Memo.h"

#include <string>

#include "vcl/editor/PlainTextEditor.h"
#include "vcl/text/Utf8.h"

// Puts a memo's interface over one editor widget, which the line list shares, so text written
// either way lands in the same UTF-8 bytes. The static_cast holds because Widget() returns the
// editor just created, and lines_ needs editor_ initialized first.
TCustomMemo::TCustomMemo(TForm* form)
    : TControl(form, new TPlainTextEditor),  // the form's widget takes the editor
      editor_(static_cast<TPlainTextEditor*>(Widget())),
      lines_(std::make_unique<TEditLines>(editor_)) {}

UnicodeString TCustomMemo::Text() const {
  return DecodedText(editor_->Bytes());
}

// Bypasses TEditLines: no length limit is checked here and no final LF is added.
void TCustomMemo::SetText(const UnicodeString& text) {
  std::string bytes;
  AppendUtf8(text.View(), bytes);
  editor_->ReplaceAll(bytes);
}

std::string_view TCustomMemo::Utf8Text() const {
  return editor_->Bytes();
}

bool TCustomMemo::Busy() const {
  return editor_->Busy();
}

void TCustomMemo::ClearUndo() {
  editor_->ClearUndo();
}

// Both are byte offsets into Utf8Text(), not UTF-16 indexes: the position after a leading "é" is
// 2.
void TCustomMemo::Select(std::size_t anchor, std::size_t caret) {
  editor_->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor),
                         static_cast<long>(caret));
}

std::size_t TCustomMemo::LongTextBytes() const {
  return editor_->LongTextBytes();
}

std::size_t TCustomMemo::PieceBytes() const {
  return editor_->PieceBytes();
}

void TCustomMemo::SetLongTextBytes(std::size_t bytes) {
  editor_->SetLongTextBytes(bytes);
}

void TCustomMemo::SetTransferSilenceLimit(std::chrono::milliseconds limit) {
  editor_->SetTransferSilenceLimit(limit);
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
  editor_->SetWordWrap(wordWrap);
}

// Replaces the default message, raised only once a nonzero maximum length is exceeded.
TRichEdit::TRichEdit(TForm* form) : TCustomMemo(form) {
  EditLines()->SetOverflowMessage(u"RichEdit line insertion error");
}
