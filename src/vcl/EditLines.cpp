#include "EditLines.h"

#include <QFont>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QThread>
#include <chrono>
#include <cstring>
#include <future>

#include "Application.h"
#include "Exception.h"

namespace {

// Texts shorter than this are laid out on the GUI thread at once: handing them to a worker would
// cost more than it saves.
constexpr qsizetype BackgroundLayoutThreshold = 64 * 1024;
// How long the GUI thread waits for the worker before it processes the window's messages again.
constexpr auto WorkerPollInterval = std::chrono::milliseconds(2);

// What a new document takes over from the editor's present one, so nothing but the text changes.
struct DocumentStyle {
  QFont font;
  QTextOption option;
  qreal margin;
};

DocumentStyle StyleOf(const QPlainTextEdit& editor) {
  const QTextDocument* document = editor.document();
  return {document->defaultFont(), document->defaultTextOption(), document->documentMargin()};
}

// text with every line break (CR LF, lone CR, lone LF) as LF, and a LF after the last line.
QString PlainLines(const QString& text) {
  if (text.isEmpty()) return text;
  if (!text.contains(u'\r')) return text.endsWith(u'\n') ? text : text + u'\n';
  QString plain(text.size() + 1, Qt::Uninitialized);
  QChar* out = plain.data();
  const QChar* end = text.constData() + text.size();
  for (const QChar* c = text.constData(); c != end; ++c) {
    if (*c != u'\r') {
      *out++ = *c;
      continue;
    }
    *out++ = u'\n';
    if (c + 1 != end && c[1] == u'\n') ++c;  // CR LF is one break
  }
  if (out[-1] != u'\n') *out++ = u'\n';
  plain.truncate(out - plain.constData());
  return plain;
}

// A document holding plain, styled and laid out for a plain-text editor. Safe on any thread: the
// document belongs to the calling thread until moved.
std::unique_ptr<QTextDocument> LayOutDocument(const QString& plain, const DocumentStyle& style) {
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(style.font);
  document->setDefaultTextOption(style.option);
  document->setDocumentMargin(style.margin);
  document->setPlainText(plain);
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));  // owned by it
  // Creates every paragraph's layout object here, so the editor that takes the document only
  // resets them.
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) block.layout();
  return document;
}

// LayOutDocument on a worker thread, the window processing its messages until it is done.
std::unique_ptr<QTextDocument> LayOutDocumentInBackground(const QString& plain,
                                                          const DocumentStyle& style) {
  QThread* const guiThread = QThread::currentThread();
  std::future<std::unique_ptr<QTextDocument>> pending =
      std::async(std::launch::async, [&plain, &style, guiThread] {
        std::unique_ptr<QTextDocument> document = LayOutDocument(plain, style);
        document->moveToThread(guiThread);  // only the owning thread may hand an object on
        return document;
      });
  Application->ProcessMessagesUntil(
      [&pending] { return pending.wait_for(WorkerPollInterval) == std::future_status::ready; });
  return pending.get();  // raises what the worker raised
}

}  // namespace

TEditLines::TEditLines(QPlainTextEdit* editor) : editor_(editor) {
  WatchDocument();
}

TEditLines::~TEditLines() = default;

int TEditLines::Count() const {
  const QTextDocument* document = editor_->document();
  const int blocks = document->blockCount();
  return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

UnicodeString TEditLines::Strings(int index) const {
  const Snapshot& lines = Lines();
  RequireListIndex(index, lines.Count());
  const auto line = static_cast<size_t>(index);
  const qsizetype start = lines.starts[line];
  return UnicodeString(lines.text.mid(start, lines.starts[line + 1] - 1 - start));
}

UnicodeString TEditLines::Text() const {
  const Snapshot& lines = Lines();
  const int count = lines.Count();
  constexpr char16_t LineBreak[] = u"\r\n";
  QString text(lines.starts.back() + qsizetype{count}, Qt::Uninitialized);  // lines and breaks
  QChar* out = text.data();
  for (size_t line = 0; line < static_cast<size_t>(count); ++line) {
    const qsizetype length = lines.starts[line + 1] - 1 - lines.starts[line];
    std::memcpy(out, lines.text.constData() + lines.starts[line],
                static_cast<size_t>(length) * sizeof(QChar));
    std::memcpy(out + length, LineBreak, 2 * sizeof(QChar));
    out += length + 2;
  }
  return UnicodeString(std::move(text));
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
  const QString plain = PlainLines(text.ToQString());
  RequireRoom(plain.size());
  const DocumentStyle style = StyleOf(*editor_);
  std::unique_ptr<QTextDocument> document = plain.size() < BackgroundLayoutThreshold
                                                ? LayOutDocument(plain, style)
                                                : LayOutDocumentInBackground(plain, style);
  if (editor_ == nullptr) return;  // the editor went away while the document was laid out
  ReplaceDocument(std::move(document));
}

const TEditLines::Snapshot& TEditLines::Lines() const {
  if (snapshot_) return *snapshot_;
  auto lines = std::make_unique<Snapshot>();
  lines->text = editor_->document()->toRawText();
  const QChar* text = lines->text.constData();
  const qsizetype size = lines->text.size();
  lines->starts.push_back(0);
  for (qsizetype k = 0; k < size; ++k) {
    if (text[k] == QChar::ParagraphSeparator) lines->starts.push_back(k + 1);
  }
  // The paragraph after the last separator is a line only when it is not empty; it then ends at
  // a separator of its own, one past the text.
  if (lines->starts.back() < size) lines->starts.push_back(size + 1);
  snapshot_ = std::move(lines);
  return *snapshot_;
}

void TEditLines::RequireRoom(qsizetype characters) const {
  if (maxLength_ > 0 && characters > maxLength_) throw Exception(overflowMessage_);
}

// Puts document in the editor in place of its present document, which is destroyed.
void TEditLines::ReplaceDocument(std::unique_ptr<QTextDocument> document) {
  std::unique_ptr<QTextDocument> previous(editor_->document());
  previous->setParent(nullptr);  // ours to destroy, whichever object created it
  document->setParent(editor_);
  editor_->setDocument(document.release());
  WatchDocument();
}

// Drops the kept lines whenever the editor's present document changes.
void TEditLines::WatchDocument() {
  Invalidate();
  watcher_ = std::make_unique<QObject>();
  QObject::connect(editor_->document(), &QTextDocument::contentsChanged, watcher_.get(),
                   [this] { Invalidate(); });
}
