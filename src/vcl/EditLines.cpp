#include "EditLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "Exception.h"

int TEditLines::Count() const {
  const QTextDocument* document = editor_->document();
  const int blocks = document->blockCount();
  return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

UnicodeString TEditLines::Strings(int index) const {
  RequireListIndex(index, Count());
  return UnicodeString(editor_->document()->findBlockByNumber(index).text());
}

int TEditLines::Add(const UnicodeString& line) {
  const int index = Count();
  const bool needsBreakBefore = editor_->document()->lastBlock().length() > 1;
  QString insertion = needsBreakBefore ? QStringLiteral("\n") : QString();
  insertion += line.ToQString();
  insertion += QLatin1Char('\n');
  RequireRoom(editor_->document()->characterCount() - 1 + insertion.size());

  QTextCursor cursor(editor_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(insertion);
  return index;
}

void TEditLines::Clear() {
  editor_->clear();
}

void TEditLines::SetText(const UnicodeString& text) {
  const std::vector<UnicodeString> lines = SplitLines(text);
  QString plain;
  qsizetype length = 0;
  for (const UnicodeString& line : lines) length += line.Length() + 1;
  RequireRoom(length);
  plain.reserve(length);
  for (const UnicodeString& line : lines) {
    plain += line.ToQString();
    plain += QLatin1Char('\n');
  }
  editor_->setPlainText(plain);
}

void TEditLines::RequireRoom(qsizetype characters) const {
  if (maxLength_ > 0 && characters > maxLength_) throw Exception(overflowMessage_);
}
