// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextEditor.h"

#include <Qsci/qscidocument.h>

#include <QAccessible>
#include <QEvent>
#include <QPainter>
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

// Scintilla tells of every change with its text, and QScintilla turns that text into a QString
// for assistive technology whether one listens or not: for a sort of a million lines, two strings
// of 50 MB and about half the time of the write. While none listens, the layer's writes and the
// user's edits are told only as the notices before a change, which the layer's own edits watch.
class UntoldUnlessListened {
 public:
  explicit UntoldUnlessListened(const TPlainTextEditor& editor)
      : editor_(editor), quiet_(!QAccessible::isActive()) {
    if (quiet_) {
      editor_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                            static_cast<unsigned long>(QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                                       QsciScintillaBase::SC_MOD_BEFOREDELETE));
    }
  }
  ~UntoldUnlessListened() {
    if (quiet_) {
      editor_.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK,
                            static_cast<unsigned long>(QsciScintillaBase::SC_MODEVENTMASKALL));
    }
  }
  UntoldUnlessListened(const UntoldUnlessListened&) = delete;
  UntoldUnlessListened& operator=(const UntoldUnlessListened&) = delete;

 private:
  const TPlainTextEditor& editor_;
  bool quiet_;
};

// Scintilla's colour for colour: 0xBBGGRR.
long ScintillaColour(const QColor& colour) {
  return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// Scintilla takes no null text, even of length 0.
const char* NonNull(std::string_view bytes) {
  return bytes.empty() ? "" : bytes.data();
}

// The colour laid over a busy editor's text area: the selection colour, half covering the paper,
// so the change shows at a glance in light and dark palettes alike while the text stays readable.
constexpr int BusyTintAlpha = 110;

}  // namespace

TPlainTextEditor::TPlainTextEditor() {
  QWidget::setFont(QFont());  // the form's font, as other controls take it, not Scintilla's own
  setUtf8(true);
  setEolMode(EolUnix);
  SetWordWrap(false);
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
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int modificationType, const char*, int, int, int, int, int, int, int) {
            KeepTextBeforeChange(modificationType);
          });
}

void TPlainTextEditor::SetWordWrap(bool wrap) {
  setWrapMode(wrap ? WrapWord : WrapNone);
  // QScintilla keeps only the caret line's layout when lines do not wrap, so each paint of a line
  // of a million characters measured it all again (0.6 s). The layouts of every line on screen
  // stay instead, until the text or the look changes.
  if (!wrap) SendScintilla(SCI_SETLAYOUTCACHE, static_cast<unsigned long>(SC_CACHE_PAGE));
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
    const UntoldUnlessListened untold(*this);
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

void TPlainTextEditor::SetBusy(bool busy) noexcept {
  if (busy == busy_) return;
  busy_ = busy;
  SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(busy));  // allocates nothing
  // Only the look from here on: a failure leaves the tint or cursor, never the editor read-only.
  try {
    setAttribute(Qt::WA_InputMethodEnabled, !busy);
    SendScintilla(SCI_SETCURSOR,
                  static_cast<unsigned long>(busy ? SC_CURSORWAIT : SC_CURSORNORMAL));
    viewport()->update();  // the tint, over the layout Scintilla keeps
    // What assistive technology reads as the editor's read-only state.
    QAccessible::State changed;
    changed.readOnly = true;
    QAccessibleStateChangeEvent notice(this, changed);
    QAccessible::updateAccessibility(&notice);
  } catch (...) {
  }
}

bool TPlainTextEditor::event(QEvent* event) {
  return AsOneEdit([this, event] { return QsciScintilla::event(event); });
}

// Chosen from the context menu, these run in the menu's events rather than in one of this editor's,
// so each is one edit by itself.
void TPlainTextEditor::cut() {
  AsOneEdit([this] {
    QsciScintilla::cut();
    return true;
  });
}

void TPlainTextEditor::paste() {
  AsOneEdit([this] {
    QsciScintilla::paste();
    return true;
  });
}

void TPlainTextEditor::undo() {
  AsOneEdit([this] {
    QsciScintilla::undo();
    return true;
  });
}

void TPlainTextEditor::redo() {
  AsOneEdit([this] {
    QsciScintilla::redo();
    return true;
  });
}

void TPlainTextEditor::removeSelectedText() {
  AsOneEdit([this] {
    QsciScintilla::removeSelectedText();
    return true;
  });
}

bool TPlainTextEditor::viewportEvent(QEvent* event) {
  const bool handled = AsOneEdit([this, event] { return QsciScintilla::viewportEvent(event); });
  if (busy_ && event->type() == QEvent::Paint) PaintBusyTint();
  return handled;
}

// Over whatever Scintilla has just painted; the paint's own region clips it.
void TPlainTextEditor::PaintBusyTint() {
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlpha(BusyTintAlpha);
  QPainter(viewport()).fillRect(viewport()->rect(), tint);
}

// Scintilla neither unwinds an edit that fails half way nor takes edits after one. The text from
// before the event's first change is kept, and put back in a fresh document when the event
// fails; an event whose text could not be kept is refused its change instead.
template <class Handle>
bool TPlainTextEditor::AsOneEdit(Handle handle) {
  ++userEvents_;
  bool handled = false;
  try {
    const UntoldUnlessListened untold(*this);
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
    SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(busy_));
    throw std::bad_alloc();
  }
  return handled;
}

void TPlainTextEditor::PutBackTextBeforeEdit() {
  editFailed_ = false;
  editRefused_ = false;
  if (!textBeforeEdit_) return;
  const long anchor = SendScintilla(SCI_GETANCHOR);
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const std::string text = std::move(*textBeforeEdit_);
  textBeforeEdit_.reset();
  PutBack(text);
  SendScintilla(SCI_SETREADONLY, static_cast<unsigned long>(busy_));
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

void TPlainTextEditor::KeepTextBeforeChange(int modificationType) {
  if ((modificationType & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) == 0) return;
  if (userEvents_ == 0 || textBeforeEdit_ || editRefused_) return;
  try {
    textBeforeEdit_.emplace(Bytes());
  } catch (const std::bad_alloc&) {
    // Read-only now, Scintilla drops the change it is about to make.
    editRefused_ = true;
    SendScintilla(SCI_SETREADONLY, 1ul);
  }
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
  SendScintilla(SCI_STYLESETBACK, defaultStyle, ScintillaColour(colours.color(QPalette::Base)));
  SendScintilla(SCI_STYLECLEARALL);  // every style as the default one
  SendScintilla(SCI_SETSELFORE, 1ul, ScintillaColour(colours.color(QPalette::HighlightedText)));
  SendScintilla(SCI_SETSELBACK, 1ul, ScintillaColour(colours.color(QPalette::Highlight)));
  SendScintilla(SCI_SETCARETFORE, ScintillaColour(colours.color(QPalette::Text)));
}
