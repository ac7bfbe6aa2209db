// The lines of a multi-line text editor as a TStrings.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "StringList.h"

class QObject;
class QPlainTextEdit;
class QTextDocument;

// Line i is the i-th paragraph of the editor's document. Count() leaves out a final empty line
// after the last line break; empty lines elsewhere count. Every line written is followed by a
// line break. With a text limit, a write that would exceed it raises Exception and leaves the
// editor as it was.
//
// Reading takes the document's text once and keeps its lines until the document changes, so
// Count() and Strings(i) cost the same for every line of a long text.
class TEditLines : public TStrings {
 public:
  explicit TEditLines(QPlainTextEdit* editor);
  ~TEditLines() override;

  int Count() const override;
  UnicodeString Strings(int index) const override;
  int Add(const UnicodeString& line) override;
  void Clear() override;
  // The whole text in one pass over the document.
  UnicodeString Text() const override;
  // Replaces all lines in one edit of the document. A long text is laid out into a new document
  // on a worker thread while the window goes on processing its messages; the new document then
  // takes the old one's place. If anything fails, the editor keeps its old text and the failure
  // is raised.
  void SetText(const UnicodeString& text) override;

  // The most characters the editor may hold, a line break counting as one; 0 means no limit.
  void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
  // The message of the exception raised when a write would exceed the limit.
  void SetOverflowMessage(const UnicodeString& message) { overflowMessage_ = message; }

 private:
  // The document's text and where each of its lines starts, taken at one moment.
  struct Snapshot {
    QString text;                   // paragraphs separated by U+2029, as the document keeps them
    std::vector<qsizetype> starts;  // one per line, plus one past the end of the last line
    int Count() const { return static_cast<int>(starts.size()) - 1; }
  };

  const Snapshot& Lines() const;
  void Invalidate() { snapshot_.reset(); }
  void RequireRoom(qsizetype characters) const;
  void ReplaceDocument(std::unique_ptr<QTextDocument> document);
  void WatchDocument();

  QPointer<QPlainTextEdit> editor_;
  std::unique_ptr<QObject> watcher_;  // ties the document's change signal to this object's life
  mutable std::unique_ptr<Snapshot> snapshot_;
  int maxLength_ = 0;
  UnicodeString overflowMessage_ = u"Text limit exceeded";
};
