// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextEditor.h"

#include <Qsci/qscidocument.h>

#include <QEvent>
#include <QPalette>
#include <new>
#include <string>

namespace {

// The margins Scintilla has; a plain text box shows none of them.
constexpr int ScintillaMargins = 5;
constexpr int TextIndent = 4;  // pixels

// Writes the editor ignores while read-only; cleared and restored around the layer's own writes.
class WritableForWrite {
 public:
  explicit WritableForWrite(const TPlainTextEditor& editor)
      : editor_(editor), wasReadOnly_(editor.isReadOnly()) {
    if (wasReadOnly_) editor_.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0ul);
  }
  ~WritableForWrite() {
    if (wasReadOnly_) editor_.SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 1ul);
  }
  WritableForWrite(const WritableForWrite&) = delete;
  WritableForWrite& operator=(const WritableForWrite&) = delete;

 private:
  const TPlainTextEditor& editor_;
  bool wasReadOnly_;
};

// Scintilla's colour for colour: 0xBBGGRR.
long ScintillaColour(const QColor& colour) {
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// Scintilla takes no null text, even of length 0.
const char* NonNull(std::string_view bytes) {
  return bytes.empty() ? "" : bytes.data();
}

}  // namespace

TPlainTextEditor::TPlainTextEditor() {
  QWidget::setFont(QFont());  // the form's font, as other controls take it, not Scintilla's own
  setUtf8(true);
  setEolMode(EolUnix);
  setWrapMode(WrapNone);
  for (int margin = 0; margin < ScintillaMargins; ++margin) setMarginWidth(margin, 0);
  // The blank a plain text box leaves between its frame and its text.
  SendScintilla(SCI_SETMARGINLEFT, 0ul, static_cast<long>(TextIndent));
  SendScintilla(SCI_SETMARGINRIGHT, 0ul, static_cast<long>(TextIndent));
  setMarginLineNumbers(0, false);
  setFolding(NoFoldStyle);
  setCaretLineVisible(false);
  setBraceMatching(NoBraceMatch);
  setAutoIndent(false);
  setAutoCompletionSource(AcsNone);
  // The horizontal scroll bar follows the longest line drawn so far, as a text box's does.
  SendScintilla(SCI_SETSCROLLWIDTH, 1ul);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1ul);
  FollowLook();
}

long TPlainTextEditor::Send(unsigned int message, unsigned long wParam, long lParam) const {
  const long result = SendScintilla(message, wParam, lParam);
  RequireSuccess();
  return result;
}

long TPlainTextEditor::Send(unsigned int message, unsigned long wParam, const char* lParam) const {
  const long result = SendScintilla(message, wParam, lParam);
  RequireSuccess();
  return result;
}

void TPlainTextEditor::RequireSuccess() const {
  const long status = SendScintilla(SCI_GETSTATUS);
  if (status == SC_STATUS_OK || status >= SC_STATUS_WARN_START) return;
  SendScintilla(SCI_SETSTATUS, static_cast<unsigned long>(SC_STATUS_OK));
  throw std::bad_alloc();
}

std::string_view TPlainTextEditor::Bytes() const {
  const auto length = static_cast<size_t>(SendScintilla(SCI_GETLENGTH));
  if (length == 0) return {};
  const auto* bytes = reinterpret_cast<const char*>(SendScintilla(SCI_GETCHARACTERPOINTER));
  return {bytes, length};
}

void TPlainTextEditor::ReplaceAll(std::string_view bytes) {
  const WritableForWrite writable(*this);
  const std::string old(Bytes());  // to put back if the write fails half way
  // Each replacement holds both whole texts in the undo history; kept for every sort, a burst of
  // clicks would hold hundreds of megabytes for good.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  // Room for the new text first: if that fails, nothing has changed yet.
  Send(SCI_ALLOCATE, static_cast<unsigned long>(bytes.size() + 1));
  try {
    Send(SCI_TARGETWHOLEDOCUMENT);
    // One undoable edit, like SCI_SETTEXT, but it takes a length, so NUL bytes go in too.
    Send(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), NonNull(bytes));
    Send(SCI_SETEMPTYSELECTION, 0ul);
  } catch (...) {
    PutBack(old);
    throw;
  }
}

void TPlainTextEditor::Append(std::string_view bytes) {
  const WritableForWrite writable(*this);
  const std::size_t oldLength = Bytes().size();
  try {
    Send(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), NonNull(bytes));
  } catch (...) {
    // An append leaves what was there in place, whatever part of the new bytes went in.
    PutBack(std::string(Bytes().substr(0, oldLength)));
    throw;
  }
}

// Scintilla does not unwind a failed edit: its document may hold half of it, and goes on
// refusing every later edit. The old text goes into a fresh document instead, and the undo
// history, which belonged to the failed one, starts anew.
void TPlainTextEditor::PutBack(std::string_view text) {
  SendScintilla(SCI_SETSTATUS, static_cast<unsigned long>(SC_STATUS_OK));
  setDocument(QsciDocument());
  setUtf8(true);
  setEolMode(EolUnix);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0ul);
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), NonNull(text));
  SendScintilla(SCI_SETUNDOCOLLECTION, 1ul);
  SendScintilla(SCI_SETSTATUS, static_cast<unsigned long>(SC_STATUS_OK));
}

void TPlainTextEditor::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  setReadOnly(busy);
  FollowLook();
}

void TPlainTextEditor::changeEvent(QEvent* event) {
  QsciScintilla::changeEvent(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::FontChange || type == QEvent::PaletteChange || type == QEvent::StyleChange) {
    FollowLook();
  }
}

bool TPlainTextEditor::focusNextPrevChild(bool next) {
  return QWidget::focusNextPrevChild(next);
}

void TPlainTextEditor::FollowLook() {
  const QFont widgetFont = font();
  const double points = widgetFont.pointSizeF() > 0 ? widgetFont.pointSizeF()
                                                    : widgetFont.pixelSize() * 72.0 / logicalDpiY();
  const QPalette& colours = palette();
  const auto defaultStyle = static_cast<unsigned long>(STYLE_DEFAULT);
  SendScintilla(SCI_STYLESETFONT, defaultStyle, widgetFont.family().toUtf8().constData());
  SendScintilla(SCI_STYLESETSIZEFRACTIONAL, defaultStyle,
                static_cast<long>(points * double{SC_FONT_SIZE_MULTIPLIER}));
  SendScintilla(SCI_STYLESETFORE, defaultStyle, ScintillaColour(colours.color(QPalette::Text)));
  SendScintilla(SCI_STYLESETBACK, defaultStyle,
                ScintillaColour(colours.color(busy_ ? QPalette::Window : QPalette::Base)));
  SendScintilla(SCI_STYLECLEARALL);  // every style as the default one
  SendScintilla(SCI_SETSELFORE, 1ul, ScintillaColour(colours.color(QPalette::HighlightedText)));
  SendScintilla(SCI_SETSELBACK, 1ul, ScintillaColour(colours.color(QPalette::Highlight)));
  SendScintilla(SCI_SETCARETFORE, ScintillaColour(colours.color(QPalette::Text)));
}
