// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "ClipboardOffers.h"
#include "EditorAccessibility.h"
#include "PasteText.h"
#include "SelectionTransfer.h"
#include "TransferRules.h"
#include "WaylandClipboard.h"
#include "WaylandPasteProgram.h"
#include "vcl/Application.h"
#include "vcl/BesideWindow.h"
#include "vcl/Busy.h"
#include "vcl/HeldInput.h"
#include "vcl/text/SurroundingText.h"
#include "vcl/text/Utf8.h"

namespace {

// The margins Scintilla has; a plain text box shows none of them.
constexpr int ScintillaMargins = 5;
constexpr int TextIndent = 4;  // pixels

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

constexpr int BeforeChange =
    QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE;

// The keys Scintilla itself binds to undo, redo and paste, beside the desktop's own.
enum class EditKey { None, Undo, Redo, Paste, Copy, SelectAll };

EditKey EditKeyOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int code = key.key();
  const bool control = modifiers == Qt::ControlModifier;
  if (key.matches(QKeySequence::Undo) || (control && code == Qt::Key_Z) ||
      (modifiers == Qt::AltModifier && code == Qt::Key_Backspace)) {
    return EditKey::Undo;
  }
  if (key.matches(QKeySequence::Redo) || (control && code == Qt::Key_Y) ||
      (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && code == Qt::Key_Z)) {
    return EditKey::Redo;
  }
  if (key.matches(QKeySequence::Paste) || (control && code == Qt::Key_V) ||
      (modifiers == Qt::ShiftModifier && code == Qt::Key_Insert)) {
    return EditKey::Paste;
  }
  if (key.matches(QKeySequence::Copy) || (control && code == Qt::Key_C) ||
      (control && code == Qt::Key_Insert)) {
    return EditKey::Copy;
  }
  if (key.matches(QKeySequence::SelectAll) || (control && code == Qt::Key_A)) {
    return EditKey::SelectAll;
  }
  return EditKey::None;
}

TSelection SelectionOf(QClipboard::Mode mode) {
  return mode == QClipboard::Clipboard ? TSelection::Clipboard : TSelection::Primary;
}

}  // namespace

TPlainTextEditor::TPlainTextEditor() {
  QWidget::setFont(QFont());  // the form's font, as other controls take it, not Scintilla's own
  Show(TDocumentRef::Create(*this));  // without the style bytes Scintilla's own document keeps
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
  // QScintilla shows annotations, so that Scintilla walks every line for their heights whenever a
  // document is shown (0.1 to 0.7 s at ten million lines, at the end of every command, undo and
  // redo); a plain text box has none.
  SendScintilla(SCI_ANNOTATIONSETVISIBLE, static_cast<unsigned long>(ANNOTATION_HIDDEN));
  // The horizontal scroll bar follows the longest line drawn so far, as a text box's does.
  SendScintilla(SCI_SETSCROLLWIDTH, 1ul);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1ul);
  FollowLook();
  OfferEditorsPlainlyWhileUnheard();
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int modificationType, const char*, int, int, int, int, int, int, int) {
            guard_.BeforeChange(modificationType);
            // Scintilla's own undo and redo in a replaced document are no edit: what is
            // redone above them stays.
            if ((modificationType & BeforeChange) != 0 &&
                (modificationType & QsciScintillaBase::SC_PERFORMED_USER) != 0) {
              history_.EditedAfterUndo();
            }
          });
  // After an edit, whose change Scintilla is still making when it tells of it.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this,
          [this](int) { GiveUpSelectionWhenEmpty(); });
}

TPlainTextEditor::~TPlainTextEditor() {
  history_.Forget();  // while Scintilla, which releases the documents, is still whole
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

TDocumentRef TPlainTextEditor::Show(TDocumentRef document) {
  TDocumentRef shown = TDocumentRef::Shown(*this);
  SendScintilla(SCI_SETDOCPOINTER, 0ul, document.Get());  // the editor takes a reference of its own
  // A document's own settings: the encoding, the breaks it writes, and whether it keeps undo.
  SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
  SendScintilla(SCI_SETEOLMODE, static_cast<unsigned long>(SC_EOL_LF));
  SendScintilla(SCI_SETUNDOCOLLECTION, 1ul);
  readOnly_.Apply();
  return shown;
}

TDocumentRef TPlainTextEditor::ShowAndTell(TDocumentRef document) {
  if (!QAccessible::isActive()) {
    TDocumentRef shown = Show(std::move(document));
    GiveUpSelectionWhenEmpty();
    return shown;
  }
  const QString before = DecodedText(Bytes()).ToQString();
  TDocumentRef shown = Show(std::move(document));
  QAccessibleTextUpdateEvent changed(this, 0, before, DecodedText(Bytes()).ToQString());
  QAccessible::updateAccessibility(&changed);
  GiveUpSelectionWhenEmpty();
  return shown;
}

void TPlainTextEditor::ReplaceAll(std::size_t size, const TTextPieces& pieces) {
  TDocumentRef written = size >= longTextBytes_ ? LoadAside(size, pieces) : Load(size, pieces);
  // What was typed before the write is not kept: each write would otherwise keep another whole
  // text for good, and a burst of clicks hundreds of megabytes.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  history_.Written(ShowAndTell(std::move(written)));
}

TDocumentRef TPlainTextEditor::Load(std::size_t size, const TTextPieces& pieces) const {
  TDocumentLoader loader(*this, size);
  pieces([&loader](std::string_view piece) { loader.Add(piece); });
  return loader.Finish();
}

TDocumentRef TPlainTextEditor::LoadAside(std::size_t size, const TTextPieces& pieces) const {
  std::optional<TDocumentLoader> loader;
  AwaitBesideWindow([this, size, &pieces, &loader] {
    // Taking the new document's room zero-fills it, a long stretch for a long text: done here,
    // beside the window, as a loader is a document of its own that no editor shows yet.
    loader.emplace(*this, size);
    RelayPieces(pieces, [&loader](std::string_view piece) { loader->Add(piece); });
  });
  return loader->Finish();
}

void TPlainTextEditor::Append(std::string_view bytes) {
  const TReadOnlyFlag::Lift writable(readOnly_);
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
// refusing every later edit. The text goes into a fresh document instead, whose own undo history
// starts anew; undo still reaches the last whole-text write. Memory that ran short for the edit
// may be there for this: the failed edit's own has just gone back, so a failure is tried again.
void TPlainTextEditor::PutBack(std::string_view text) {
  SendScintilla(SCI_SETSTATUS, static_cast<unsigned long>(SC_STATUS_OK));
  constexpr int Attempts = 3;
  for (int attempt = 1;; ++attempt) {
    try {
      TDocumentLoader loader(*this, text.size());
      loader.Add(text);
      Show(loader.Finish());
      return;
    } catch (const std::bad_alloc&) {
      if (attempt == Attempts) throw;
    }
  }
}

void TPlainTextEditor::ClearUndo() {
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  history_.Forget();
}

void TPlainTextEditor::SetBusy(bool busy) noexcept {
  if (busy == readOnly_.Busy()) return;
  readOnly_.SetBusy(busy);  // allocates nothing
  // Only the look from here on: a failure leaves the tint or cursor, never the editor read-only.
  try {
    setAttribute(Qt::WA_InputMethodEnabled, !busy);
    // Qt 6.4's Wayland platform animates the wait cursor from the pointer's frame callbacks and
    // may call into a freed cursor surface when the window loses the keyboard meanwhile (as
    // wl-paste's focus takes it during a paste): there the tint alone shows the editor busy.
    if (!QGuiApplication::platformName().startsWith(u"wayland")) {
      SendScintilla(SCI_SETCURSOR,
                    static_cast<unsigned long>(busy ? SC_CURSORWAIT : SC_CURSORNORMAL));
    }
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
  return guard_.AsOneEdit([this, event] {
    if (event->type() == QEvent::KeyPress && HandleEditKey(*static_cast<QKeyEvent*>(event))) {
      return true;
    }
    return QsciScintilla::event(event);
  });
}

// Scintilla would undo, redo and paste by itself, knowing neither the last whole-text write nor
// a paste in slices, and would copy the whole text three times over to select all of it or copy
// it. A busy editor takes no edit, as Scintilla refuses them then; it still selects and copies.
bool TPlainTextEditor::HandleEditKey(const QKeyEvent& key) {
  const EditKey edit = EditKeyOf(key);
  if (edit == EditKey::Copy) {
    copy();
    return true;
  }
  if (edit == EditKey::SelectAll) {
    selectAll(true);
    return true;
  }
  if (edit == EditKey::None) return false;
  if (Busy()) return true;
  switch (edit) {
    case EditKey::Undo:
      undo();
      break;
    case EditKey::Redo:
      redo();
      break;
    case EditKey::Paste:
      paste();
      break;
    case EditKey::None:
    case EditKey::Copy:
    case EditKey::SelectAll:
      break;
  }
  return true;
}

std::string_view TPlainTextEditor::Selected() const {
  const long start = SendScintilla(SCI_GETSELECTIONSTART);
  const long end = SendScintilla(SCI_GETSELECTIONEND);
  if (end <= start) return {};
  const auto* bytes = reinterpret_cast<const char*>(
      SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
  return {bytes, static_cast<size_t>(end - start)};
}

bool TPlainTextEditor::OneStreamSelection() const {
  return SendScintilla(SCI_GETSELECTIONS) == 1 && SendScintilla(SCI_SELECTIONISRECTANGLE) == 0;
}

// One copy of the selected bytes, converted for other programs only when one asks. A copy that
// fails for want of memory leaves the clipboard as it was.
// A selection of LongTextBytes() or more is copied beside the window, the editor busy meanwhile so
// that nothing moves the bytes under the copy, straight into the array Qt hands other programs.
void TPlainTextEditor::copy() {
  if (!OneStreamSelection()) return QsciScintilla::copy();
  const std::string_view selected = Selected();
  if (selected.empty()) return;
  if (TWaylandClipboard* wayland = Application->WaylandClipboard()) {
    return wayland->Offer(CopyBesideWindow(selected));
  }
  if (selected.size() < longTextBytes_ || Busy()) {
    QApplication::clipboard()->setMimeData(OfferedText(std::string(selected)));
    return;
  }
  QByteArray copied;
  {
    const TBusy busy(*this);
    AwaitBesideWindow([&copied, selected] {
      copied = QByteArray(selected.data(), static_cast<qsizetype>(selected.size()));
    });
  }
  QApplication::clipboard()->setMimeData(OfferedText(std::move(copied)));
}

std::shared_ptr<const std::string> TPlainTextEditor::CopyBesideWindow(std::string_view bytes) {
  if (bytes.size() < longTextBytes_ || Busy()) return std::make_shared<const std::string>(bytes);
  std::shared_ptr<const std::string> copied;
  const TBusy busy(*this);
  AwaitBesideWindow([&copied, bytes] { copied = std::make_shared<const std::string>(bytes); });
  return copied;
}

// Scintilla offers a selection to other X11 programs by copying it whole at every change of it;
// selecting all offers it to be read when one asks instead.
void TPlainTextEditor::selectAll(bool select) {
  if (!select) return QsciScintilla::selectAll(false);
  const long length = SendScintilla(SCI_GETLENGTH);
  SendScintilla(SCI_CLEARSELECTIONS);
  SendScintilla(SCI_SETSELECTIONNANCHOR, 0ul, length);
  SendScintilla(SCI_SETSELECTIONNCARET, 0ul, 0l);
  QClipboard* clipboard = QApplication::clipboard();
  if (length > 0 && clipboard->supportsSelection()) {
    QMimeData* offered = OfferedSelection(this, [this] { return Selected(); });
    clipboard->setMimeData(offered, QClipboard::Selection);
    offeredSelection_ = offered;
  }
}

// The selection offered by selectAll is read when asked for; once nothing is selected (a sort,
// an undo or typing replaced the text) there is nothing to read, and the selection goes, as it
// does when another program takes it. Qt deletes the offer then, which clears the pointer.
void TPlainTextEditor::GiveUpSelectionWhenEmpty() {
  if (offeredSelection_.isNull() || !Selected().empty()) return;
  offeredSelection_.clear();
  QApplication::clipboard()->clear(QClipboard::Selection);
}

// Chosen from the context menu or called by a program, these run outside this editor's own
// events, so each is one edit by itself. A busy editor refuses them all, as it refuses keys.
void TPlainTextEditor::ChangeUnlessBusy(const std::function<void()>& change) {
  if (Busy()) return;
  guard_.AsOneEdit([&change] {
    change();
    return true;
  });
}

void TPlainTextEditor::cut() {
  ChangeUnlessBusy([this] { QsciScintilla::cut(); });
}

void TPlainTextEditor::paste() {
  PasteFrom(QClipboard::Clipboard);
}

void TPlainTextEditor::PasteFrom(QClipboard::Mode mode) {
  ChangeUnlessBusy([this, mode] {
    if (ReadsBesideWindow(mode)) {
      // One hold over the read and the insert: a click between them would act on a text the
      // paste is about to change. Esc meanwhile gives the transfer up.
      TTransferCancel cancel;
      const THeldInput held(window()->windowHandle(), cancel);
      const std::shared_ptr<const std::string> read = ReadBesideWindow(mode, cancel);
      if (read) PasteUtf8(mode, *read);
      return;
    }
    const QMimeData* source = QApplication::clipboard()->mimeData(mode);
    if (source == nullptr || IsRectangular(*source) || !canInsertFromMimeData(source)) {
      if (mode == QClipboard::Clipboard) QsciScintilla::paste();
      return;
    }
    const QString text = TextToPaste(*source);
    const auto size = static_cast<std::size_t>(text.size());
    TellingMemoryShort(mode, size * 3, [this, size, &text] {
      PasteInSlices(size, [&text](std::size_t units, const auto& write, const auto& between) {
        ForEachPasteSlice(text, units, write, between);
      });
    });
  });
}

void TPlainTextEditor::PasteUtf8(QClipboard::Mode mode, std::string_view bytes) {
  TellingMemoryShort(mode, bytes.size(), [this, bytes] {
    if (bytes.size() >= longTextBytes_ && OneStreamSelection()) return PasteAsWrite(bytes);
    PasteInSlices(bytes.size(), [bytes](std::size_t units, const auto& write, const auto& between) {
      ForEachPasteSlice(bytes, units, write, between);
    });
  });
}

void TPlainTextEditor::TellingMemoryShort(QClipboard::Mode mode, std::size_t bytes,
                                          const std::function<void()>& paste) {
  try {
    paste();
    // Refused for want of memory to keep the text before it, the paste changed nothing.
    if (guard_.Refused()) throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
    throw Exception(
        UnicodeString(Sentence(SelectionOf(mode), TTransferProblem::OutOfMemory, {}, bytes)));
  }
}

// Qt reads another program's selection on the GUI thread, seconds long for a large one; on X11
// and on Wayland (where wl-paste is there to read with) the transfer runs beside the window
// instead. What Qt's own copies put there (a cut, the selection selectAll offers) Qt hands over in
// place.
bool TPlainTextEditor::ReadsBesideWindow(QClipboard::Mode mode) {
  const QClipboard* clipboard = QApplication::clipboard();
  const bool owned =
      mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
  if (Application->WaylandClipboard() != nullptr) return !owned && CanReadThroughWlPaste();
  return QGuiApplication::platformName() == u"xcb" && !owned;
}

std::shared_ptr<const std::string> TPlainTextEditor::ReadBesideWindow(QClipboard::Mode mode,
                                                                      TTransferCancel& cancel) {
  const TBusy busy(*this);
  std::shared_ptr<const std::string> bytes;
  if (const TWaylandClipboard* wayland = Application->WaylandClipboard()) {
    try {
      if (mode == QClipboard::Clipboard) {
        AwaitBesideWindow(
            [this, &bytes, &cancel, wayland] { bytes = wayland->Read(cancel, transferSilence_); });
      } else {
        // The PRIMARY has no device of ours: wl-paste lists its types and reads it.
        AwaitBesideWindow([this, &bytes, &cancel] {
          if (std::optional<std::string> read =
                  ReadBestTextThroughWlPaste(TSelection::Primary, cancel, transferSilence_)) {
            bytes = std::make_shared<const std::string>(*std::move(read));
          }
        });
      }
    } catch (const TTransferError& error) {
      throw Exception(UnicodeString(error.Sentence()));
    }
    return bytes;
  }
  const TSelection selection = SelectionOf(mode);
  TSelectionRead how;
  how.silenceLimit = transferSilence_;
  how.escapeWindow = static_cast<std::uint32_t>(window()->winId());
  AwaitBesideWindow([&bytes, &cancel, selection, &how] {
    if (std::optional<std::string> read = ReadSelection(selection, cancel, how)) {
      bytes = std::make_shared<const std::string>(*std::move(read));
    }
  });
  return bytes;
}

// Scintilla grows a text by a sixth whenever an insert does not fit, each time a copy of the
// whole text into memory the system has yet to hand over: at a paste of hundreds of megabytes, a
// dozen growths on this thread, the last ones 0.1 to 0.4 s each. Written as a new document, the
// text takes its room once, beside the window; the replaced document, with its own undo, is the
// paste's undo step, above the steps before it.
void TPlainTextEditor::PasteAsWrite(std::string_view bytes) {
  const auto start = static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONSTART));
  const auto end = static_cast<std::size_t>(SendScintilla(SCI_GETSELECTIONEND));
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
  // After, then before: the first may move Scintilla's gap to the end of the selection, after
  // which the second moves nothing, and both stay valid until the text changes.
  const std::string_view after = Range(end, length);
  const std::string_view before = Range(0, start);
  std::size_t pasted = 0;  // the bytes' length once their breaks are LF
  const TTextPieces pieces = [this, before, after, bytes, &pasted](const auto& put) {
    put(before);
    ForEachPasteSlice(
        bytes, PieceBytes(),
        [&put, &pasted](std::string_view slice) {
          pasted += slice.size();
          put(slice);
        },
        [] {});
    put(after);
  };
  const TBusy busy(*this);
  TDocumentRef written = LoadAside(before.size() + bytes.size() + after.size(), pieces);
  history_.MakeRoomForPaste();
  history_.Pasted(ShowAndTell(std::move(written)));
  SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(start + pasted));
  SendScintilla(SCI_SCROLLCARET);
}

std::string_view TPlainTextEditor::Range(std::size_t from, std::size_t to) const {
  if (to <= from) return {};
  const auto* bytes = reinterpret_cast<const char*>(SendScintilla(
      SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), static_cast<long>(to - from)));
  return {bytes, to - from};
}

// The selection is replaced by the slices as one step of undo. A text of LongTextBytes() units or
// more goes in slice by slice, the window answering between them while user input waits and the
// editor shows itself busy. It answers after the last slice too, before the caret is scrolled
// into view: showing a changed line lays it out whole, and so does finding the caret's place in
// it, each up to a tenth of a second in a line of ten million characters, so each gets a stretch
// of its own; the scroll then finds the line laid out.
void TPlainTextEditor::PasteInSlices(std::size_t size, const TPasteSlices& slices) {
  const bool inSlices = size >= longTextBytes_;
  const TReadOnlyFlag::Lift writable(readOnly_);  // before the paste makes the editor busy
  std::optional<TBusy> busy;
  std::optional<THeldInput> held;  // a click between slices would move the caret they go in at
  if (inSlices) {
    busy.emplace(*this);
    held.emplace();
  }
  const auto answerHoldingInput = [this] {
    const TReadOnlyFlag::Pause refusing(readOnly_);  // what the events would change
    Application->ProcessMessagesHoldingInput();
  };
  Send(SCI_BEGINUNDOACTION);
  try {
    Send(SCI_REPLACESEL, 0ul, "");
    slices(
        PieceBytes(),
        [this](std::string_view slice) {
          Send(SCI_ADDTEXT, static_cast<unsigned long>(slice.size()), NonNull(slice));
        },
        answerHoldingInput);
    if (inSlices) answerHoldingInput();
  } catch (...) {
    SendScintilla(SCI_ENDUNDOACTION);
    throw;
  }
  Send(SCI_ENDUNDOACTION);
  SendScintilla(SCI_SCROLLCARET);
}

bool TPlainTextEditor::CanUndo() const {
  return SendScintilla(SCI_CANUNDO) != 0 || history_.CanUndo();
}

bool TPlainTextEditor::CanRedo() const {
  return SendScintilla(SCI_CANREDO) != 0 || history_.CanRedo();
}

void TPlainTextEditor::undo() {
  ChangeUnlessBusy([this] {
    if (SendScintilla(SCI_CANUNDO) != 0 || !history_.CanUndo()) {
      QsciScintilla::undo();
    } else {
      ShowAndTell(history_.Undo(TDocumentRef::Shown(*this)));
    }
  });
}

void TPlainTextEditor::redo() {
  ChangeUnlessBusy([this] {
    if (SendScintilla(SCI_CANREDO) != 0 || !history_.CanRedo()) {
      QsciScintilla::redo();
    } else {
      ShowAndTell(history_.Redo(TDocumentRef::Shown(*this)));
    }
  });
}

void TPlainTextEditor::removeSelectedText() {
  ChangeUnlessBusy([this] { QsciScintilla::removeSelectedText(); });
}

void TPlainTextEditor::setReadOnly(bool) {}

// Only the bytes around the caret are read: the whole text's pointer would move Scintilla's gap,
// a copy of everything after the caret, at every question.
QVariant TPlainTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  // A busy editor takes no input method, and its bytes may be read beside the window: a range
  // pointer taken now could move Scintilla's gap under the reader.
  if (Busy()) return query == Qt::ImEnabled ? QVariant(false) : QVariant();
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
  const auto caret = static_cast<std::size_t>(SendScintilla(SCI_GETCURRENTPOS));
  const auto anchor = static_cast<std::size_t>(SendScintilla(SCI_GETANCHOR));
  const std::size_t window = SurroundingWindowBytes();
  const std::size_t start = caret > window ? caret - window : 0;
  const std::size_t end = std::min(length, caret + window);
  const auto* bytes = reinterpret_cast<const char*>(SendScintilla(
      SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), static_cast<long>(end - start)));
  const std::string_view around = end > start ? std::string_view(bytes, end - start) : "";
  const std::size_t anchorInside = std::clamp(anchor, start, end) - start;
  if (std::optional<QVariant> answer =
          SurroundingAnswer(query, around, caret - start, anchorInside)) {
    return *std::move(answer);
  }
  return QsciScintilla::inputMethodQuery(query);
}

void TPlainTextEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The standard menu opens with undo and redo, which know only Scintilla's own steps.
  const QList<QAction*> actions = menu->actions();
  if (actions.size() >= 2) {
    actions[0]->setEnabled(!Busy() && CanUndo());
    actions[1]->setEnabled(!Busy() && CanRedo());
  }
  menu->popup(event->globalPos());
}

QMimeData* TPlainTextEditor::toMimeData(const QByteArray& text, bool rectangular) const {
  if (rectangular) return QsciScintilla::toMimeData(text, rectangular);
  return OfferedText(text);
}

bool TPlainTextEditor::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      PasteSelectionAt(*static_cast<QMouseEvent*>(event))) {
    return true;
  }
  const bool handled =
      guard_.AsOneEdit([this, event] { return QsciScintilla::viewportEvent(event); });
  if (Busy() && event->type() == QEvent::Paint) PaintBusyTint();
  return handled;
}

// A middle click pastes the selection (X11's, or Wayland's PRIMARY) where it is made: another
// program's read beside the window as a paste of the clipboard is (Scintilla would read it on the
// GUI thread), our own taken before the click moves the caret, which gives it up (see
// GiveUpSelectionWhenEmpty) and left Scintilla nothing to paste.
bool TPlainTextEditor::PasteSelectionAt(const QMouseEvent& click) {
  const bool withSelection =
      QGuiApplication::platformName() == u"xcb" || Application->WaylandClipboard() != nullptr;
  if (click.button() != Qt::MiddleButton || !withSelection ||
      !QApplication::clipboard()->supportsSelection()) {
    return false;
  }
  if (Busy()) return true;
  std::optional<std::string> own;
  if (!ReadsBesideWindow(QClipboard::Selection)) {
    own = OwnSelection();
    if (!own) return true;
  }
  const QPoint at = click.position().toPoint();
  const long position = SendScintilla(SCI_POSITIONFROMPOINT, static_cast<unsigned long>(at.x()),
                                      static_cast<long>(at.y()));
  SendScintilla(SCI_SETEMPTYSELECTION, static_cast<unsigned long>(position));
  if (!own) {
    PasteFrom(QClipboard::Selection);
  } else {
    ChangeUnlessBusy([this, &own] { PasteUtf8(QClipboard::Selection, *own); });
  }
  return true;
}

std::optional<std::string> TPlainTextEditor::OwnSelection() {
  static const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");
  const QMimeData* source = QApplication::clipboard()->mimeData(QClipboard::Selection);
  if (source == nullptr || IsRectangular(*source)) return std::nullopt;
  const QByteArray bytes =
      source->hasFormat(Utf8Text) ? source->data(Utf8Text) : source->text().toUtf8();
  if (bytes.isEmpty()) return std::nullopt;  // nothing replaces the text at the click
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Over whatever Scintilla has just painted; the paint's own region clips it.
void TPlainTextEditor::PaintBusyTint() {
  QColor tint = palette().color(QPalette::Highlight);
  tint.setAlpha(BusyTintAlpha);
  QPainter(viewport()).fillRect(viewport()->rect(), tint);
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
