// SPDX-License-Identifier: GPL-3.0-or-later
// Multi-line plain-text editors: TMemo and TRichEdit.
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "Busy.h"
#include "Controls.h"
#include "EditLines.h"

class TPlainTextEditor;

class TCustomMemo : public TControl {
 public:
  // The editor's lines; the control owns them.
  TStrings* Lines() const { return lines_.get(); }
  // The whole text exactly as the editor holds it, line breaks as they were typed.
  UnicodeString Text() const;
  // Replaces the whole text as a paste would, line breaks as given.
  void SetText(const UnicodeString& text);
  // The whole text as UTF-8 bytes, in place: valid until the text next changes. Reading it
  // copies nothing.
  std::string_view Utf8Text() const;
  // Replaces the lines with those of text given as UTF-8, as Lines()->SetText does.
  void SetUtf8Lines(std::string_view text) { lines_->SetUtf8Text(text); }
  // Replaces the lines with pieces of UTF-8, lines each followed by LF already, size bytes in
  // all: a text written piece by piece never lies whole in memory.
  void SetUtf8Lines(std::size_t size, const TTextPieces& pieces) {
    lines_->SetUtf8Lines(size, pieces);
  }
  // Selects from anchor to caret, byte offsets into Utf8Text() at characters' starts (the same
  // offset twice puts the caret there).
  void Select(std::size_t anchor, std::size_t caret);
  // Texts of this many bytes and more are read and written while the window goes on answering.
  std::size_t LongTextBytes() const;
  void SetLongTextBytes(std::size_t bytes);
  // The pieces a long text is written in: about this many bytes.
  std::size_t PieceBytes() const;
  // How long another program may leave a paste's transfer without a piece before the paste is
  // given up and the user told why.
  void SetTransferSilenceLimit(std::chrono::milliseconds limit);

  // Whether the editor is busy: a TBusy on it, or on its widget, lives (see Busy.h).
  bool Busy() const;
  // Forgets what Ctrl+Z could undo.
  void ClearUndo();
  void SetWordWrap(bool wordWrap);

 protected:
  explicit TCustomMemo(TForm* form);
  TEditLines* EditLines() const { return lines_.get(); }

 private:
  friend class TBusy;  // the one way to make the editor busy

  TPlainTextEditor* editor_;
  std::unique_ptr<TEditLines> lines_;
};

class TMemo : public TCustomMemo {
 public:
  explicit TMemo(TForm* form) : TCustomMemo(form) {}
};

// A rich edit kept in plain-text mode, with its own font and an optional text limit.
class TRichEdit : public TCustomMemo {
 public:
  explicit TRichEdit(TForm* form);
  // The most characters the control may hold, a line break counting as one; 0 (the default)
  // means no limit. Writing lines beyond it raises "RichEdit line insertion error".
  void SetMaxLength(int maxLength) { EditLines()->SetMaxLength(maxLength); }
};
