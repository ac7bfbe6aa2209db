// SPDX-License-Identifier: GPL-3.0-or-later
// The editor widget behind TMemo and TRichEdit: Scintilla, made to look and behave like a plain
// text box, at any size of text. Internal to the layer.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "EditGuard.h"
#include "EditorDocuments.h"
#include "ReadOnlyFlag.h"
#include "TransferRules.h"
#include "vcl/text/TextPieces.h"

class TPlainTextEditor : public QsciScintilla {
 public:
  TPlainTextEditor();
  ~TPlainTextEditor() override;

  // Wraps long lines at word boundaries, or shows each line on one line of the screen.
  void SetWordWrap(bool wrap);

  // Sends a Scintilla message; raises std::bad_alloc when Scintilla raised it or reports a
  // failure through its status, which is then cleared.
  long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
  long Send(unsigned int message, unsigned long wParam, const char* lParam) const;

  // The whole text, UTF-8, in place: valid until the text next changes.
  std::string_view Bytes() const;

  // Replaces the whole text with pieces (UTF-8, any bytes allowed, NUL included; size bytes in
  // all, as far as known) in one step the user can undo, the caret at the start; it becomes the
  // oldest step Ctrl+Z can undo, and undoing it costs no copy of either text. The new text is
  // built off screen, for LongTextBytes() and more while the window goes on answering (user input
  // held back), and shown when whole; when anything fails the editor keeps its text and the
  // failure is raised.
  void ReplaceAll(std::size_t size, const TTextPieces& pieces);
  void ReplaceAll(std::string_view bytes) { ReplaceAll(bytes.size(), WholeText(bytes)); }
  // Appends bytes to the text as one step the user can undo. When it fails the editor keeps its
  // old text exactly, and the failure is raised.
  void Append(std::string_view bytes);
  // Shows text in a fresh document, undo history and all as they were: how a failed edit is
  // undone. Raises std::bad_alloc when the document cannot be made.
  void PutBack(std::string_view text);
  // Forgets every step Ctrl+Z could undo.
  void ClearUndo();

  // A long text: texts, selections and pastes of this many bytes (a paste: UTF-16 units) and more
  // are read, written, copied and pasted while the window goes on answering. Tests lower it.
  std::size_t LongTextBytes() const { return longTextBytes_; }
  void SetLongTextBytes(std::size_t bytes) { longTextBytes_ = bytes; }
  static constexpr std::size_t DefaultLongTextBytes = std::size_t{4} << 20;
  // The pieces a long text is written in, and the slices a long paste is inserted in, the window
  // answering between them: about this many bytes (a paste's slices: UTF-16 units). As long as a
  // long text is at least, so that lowering the one lowers the other and a test reaches both.
  std::size_t PieceBytes() const { return longTextBytes_; }

  // How long another program may leave a paste's transfer without a piece before the paste is
  // given up and the user told. Tests shorten it.
  std::chrono::milliseconds TransferSilenceLimit() const { return transferSilence_; }
  void SetTransferSilenceLimit(std::chrono::milliseconds limit) { transferSilence_ = limit; }

  // Whether a TBusy on the editor lives: then it is read-only to the user while programmatic
  // writes still go through (see SetBusy).
  bool Busy() const { return readOnly_.Busy(); }

  // The context menu's edits and the keys for them, each one edit as the user's events are (see
  // event()). Undo and redo reach past the editor's own steps to the last whole-text write. A
  // busy editor refuses every edit, whoever asks for it (see ChangeUnlessBusy, TReadOnlyFlag).
  void copy() override;
  void selectAll(bool select = true) override;
  void cut() override;
  void paste() override;
  void undo() override;
  void redo() override;
  void removeSelectedText() override;
  // Does nothing: Scintilla's read-only flag has one owner (see TReadOnlyFlag). QScintilla's
  // own writes (insert, append, setText ...) lift the flag through this for their change; now
  // they obey it, and a busy editor refuses them as it refuses keys.
  void setReadOnly(bool readOnly) override;

  // The input method's questions about the text around the caret, answered from a few hundred
  // characters of the caret's line (see SurroundingText.h) rather than from its whole paragraph,
  // which in a text without blank lines is the whole text.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Tab and Shift+Tab move the focus on, as in a plain text box, instead of inserting a tab.
  bool focusNextPrevChild(bool next) override;
  // What a copy or a selection offers other programs: converted only when one asks.
  QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

 private:
  friend class TBusy;  // the one way to make the editor busy
  // Read-only to the user while busy; programmatic writes still go through. A busy editor is
  // tinted with the selection colour, shows a busy cursor and is told to assistive technology as
  // read-only, without laying its text out again; it keeps caret and selection. Raises nothing:
  // when the look cannot change for want of memory, the editor still becomes writable again.
  void SetBusy(bool busy) noexcept;
  // Takes the widget's font and palette into Scintilla's styles.
  void FollowLook();
  void RequireSuccess() const;
  // A new document of the text of pieces, size bytes as far as known, built here.
  TDocumentRef Load(std::size_t size, const TTextPieces& pieces) const;
  // The same, built beside the window, which goes on answering with user input held back: the
  // pieces made on one thread and taken into the document on another.
  TDocumentRef LoadAside(std::size_t size, const TTextPieces& pieces) const;
  // Shows document, with the settings that belong to a document, and returns the one shown until
  // now. Allocates nothing.
  TDocumentRef Show(TDocumentRef document);
  // Shows document as Show does, and tells assistive technology, when one listens, that the
  // whole text changed.
  TDocumentRef ShowAndTell(TDocumentRef document);
  bool CanUndo() const;
  bool CanRedo() const;
  // Runs change as one edit unless the editor is busy: then it does nothing.
  void ChangeUnlessBusy(const std::function<void()>& change);
  // Handles a key that stands for an undo, a redo or a paste; false for any other.
  bool HandleEditKey(const QKeyEvent& key);
  // Calls write with the pasted text's slices of about sliceUnits, the editor's UTF-8 with LF
  // breaks, and between before each slice but the first.
  using TPasteSlices =
      std::function<void(std::size_t sliceUnits, const std::function<void(std::string_view)>& write,
                         const std::function<void()>& between)>;
  void PasteInSlices(std::size_t size, const TPasteSlices& slices);
  // Replaces the one selected range by bytes, their breaks as LF, in a new document built beside
  // the window while the editor is busy; the replaced document is the step undo shows again,
  // with its own undo and the steps before it beneath. Raises std::bad_alloc, the text unchanged,
  // when it does not fit.
  void PasteAsWrite(std::string_view bytes);
  // Bytes [from, to) of the text, in place: valid until the text next changes. May move
  // Scintilla's gap to from.
  std::string_view Range(std::size_t from, std::size_t to) const;
  // Pastes the clipboard or the selection (a middle click).
  void PasteFrom(QClipboard::Mode mode);
  // Pastes UTF-8 bytes (as another program gave them, or our own selection): in slices, or from
  // LongTextBytes() on as a new document (PasteAsWrite); raises
  // Exception saying how much did not fit when memory runs short.
  void PasteUtf8(QClipboard::Mode mode, std::string_view bytes);
  // Runs paste, a paste of about bytes from mode; a failure for want of memory (the paste's own,
  // or the edit guard's refusal of its change) is raised as Exception with the sentence the user
  // is told, rather than as std::bad_alloc.
  void TellingMemoryShort(QClipboard::Mode mode, std::size_t bytes,
                          const std::function<void()>& paste);
  // Pastes the selection at a middle click; false for any other click.
  bool PasteSelectionAt(const QMouseEvent& click);
  // The bytes of the selection Qt hands over, read now: the one this program offers, or where
  // nothing reads beside the window (Wayland without wl-paste) another program's, through Qt;
  // nothing when it offers no text.
  static std::optional<std::string> OwnSelection();
  // Whether mode's text is read on a worker thread: another X11 program's, or on Wayland (through
  // wl-paste) the clipboard or the PRIMARY unless Qt's own copy or selection holds it.
  static bool ReadsBesideWindow(QClipboard::Mode mode);
  // The bytes of mode, read beside the window while the editor shows itself busy and user input
  // waits (on Wayland the program's own copy's when it holds the clipboard); null when there is
  // no text to paste or cancel was requested (Esc in the window). Raises Exception with the
  // reason when they cannot be read.
  std::shared_ptr<const std::string> ReadBesideWindow(QClipboard::Mode mode,
                                                      TTransferCancel& cancel);
  // A copy of bytes for the clipboard: taken beside the window, the editor busy meanwhile, when
  // they are long.
  std::shared_ptr<const std::string> CopyBesideWindow(std::string_view bytes);
  // The bytes selected, in place: valid until the text next changes.
  std::string_view Selected() const;
  // Whether the selection is one range of text, not a block or several ranges.
  bool OneStreamSelection() const;
  void PaintBusyTint();
  // Gives up the X11 selection selectAll offered once nothing is selected.
  void GiveUpSelectionWhenEmpty();

  TReadOnlyFlag readOnly_{*this};
  TEditGuard guard_{*this, readOnly_};
  TWriteHistory history_;
  std::size_t longTextBytes_ = DefaultLongTextBytes;
  std::chrono::milliseconds transferSilence_ = DefaultTransferSilence;
  QPointer<QMimeData> offeredSelection_;  // by selectAll, until Qt deletes it
};
