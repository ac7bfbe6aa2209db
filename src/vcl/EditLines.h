// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a multi-line text editor as a TStrings.
#pragma once

#include <QPointer>
#include <string>
#include <string_view>

#include "vcl/text/StringList.h"
#include "vcl/text/TextPieces.h"

class TPlainTextEditor;

// Line i is the i-th line of the editor's text, a line ending at CR LF, a lone CR or a lone LF.
// Count() leaves out a final empty line after the last line break; empty lines elsewhere count.
// Every line written is followed by a line break (LF). A write replaces the text in one step the
// user can undo, and the only one: earlier steps are forgotten; with a text limit, a write that
// would exceed it raises Exception, and a write that fails for any reason leaves the editor's text
// exactly as it was and raises.
//
// The editor keeps its text as UTF-8 bytes; lines are decoded when they are read.
class TEditLines : public TStrings {
 public:
  explicit TEditLines(TPlainTextEditor* editor);

  int Count() const override;
  UnicodeString Strings(int index) const override;
  int Add(const UnicodeString& line) override;
  void Clear() override;
  // The whole text in one pass over the editor's bytes.
  UnicodeString Text() const override;
  void SetText(const UnicodeString& text) override;
  // From a string list, its lines' bytes are copied straight from where the list keeps them:
  // each line's GivenBytes, so that lines read from an editor go back exactly as they came.
  void Assign(const TStrings& source) override;
  void Assign(const TStringList& list);
  // Replaces the lines with those of text given as UTF-8, as SetText does.
  void SetUtf8Text(std::string_view text);
  // Replaces the text with pieces, lines each followed by LF already, size bytes in all.
  void SetUtf8Lines(std::size_t size, const TTextPieces& pieces);

  // The most characters the editor may hold, a line break counting as one; 0 means no limit.
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  // The message of the exception raised when a write would exceed the limit.
  void SetOverflowMessage(const UnicodeString& message) { overflowMessage_ = message; }

 private:
  // The editor's characters, UTF-16 units, a line break counting as one.
  std::size_t Characters() const;
  void RequireRoom(std::size_t characters) const;

  QPointer<TPlainTextEditor> editor_;
  int maxLength_ = 0;
  UnicodeString overflowMessage_ = u"Text limit exceeded";
};
