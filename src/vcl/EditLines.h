// The lines of a multi-line text editor as a TStrings.
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "StringList.h"

// Line i is the i-th paragraph of the editor's document. Count() leaves out a final empty line
// after the last line break; empty lines elsewhere count. Every line written is followed by a
// line break. With a text limit, a write that would exceed it raises Exception and leaves the
// editor as it was.
class TEditLines : public TStrings {
 public:
  explicit TEditLines(QPlainTextEdit* editor) : editor_(editor) {}

  int Count() const override;
  UnicodeString Strings(int index) const override;
  int Add(const UnicodeString& line) override;
  void Clear() override;
  // Replaces all lines in one edit of the document, however many there are.
  void SetText(const UnicodeString& text) override;

  // The most characters the editor may hold, a line break counting as one; 0 means no limit.
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  int MaxLength() const { return maxLength_; }
  // The message of the exception raised when a write would exceed the limit.
  void SetOverflowMessage(const UnicodeString& message) { overflowMessage_ = message; }

 private:
  void RequireRoom(qsizetype characters) const;

  QPointer<QPlainTextEdit> editor_;
  int maxLength_ = 0;
  UnicodeString overflowMessage_ = u"Text limit exceeded";
};
