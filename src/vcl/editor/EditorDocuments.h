// SPDX-License-Identifier: GPL-3.0-or-later
// The Scintilla documents behind an editor: counted references to them, documents built off
// screen from a text given in pieces, and the undo step of a whole-text write, which keeps the
// replaced document rather than a copy of its text. Internal to the layer.
#pragma once

#include <cstddef>
#include <string_view>

class ILoader;
class QsciScintillaBase;

// One counted reference to a Scintilla document, released through the editor it came from,
// which must outlive it.
class TDocumentRef {
 public:
  TDocumentRef() = default;
  // A new empty document without style bytes, which a plain-text editor never reads. Raises
  // std::bad_alloc when Scintilla cannot make one.
  static TDocumentRef Create(const QsciScintillaBase& editor);
  // The document editor shows, one more reference to it.
  static TDocumentRef Shown(const QsciScintillaBase& editor);
  // Takes over the reference held on document.
  static TDocumentRef Adopt(const QsciScintillaBase& editor, void* document);
  ~TDocumentRef() { Reset(); }
  TDocumentRef(TDocumentRef&& other) noexcept;
  TDocumentRef& operator=(TDocumentRef&& other) noexcept;
  TDocumentRef(const TDocumentRef&) = delete;
  TDocumentRef& operator=(const TDocumentRef&) = delete;

  void* Get() const { return document_; }
  explicit operator bool() const { return document_ != nullptr; }
  void Reset() noexcept;

 private:
  TDocumentRef(const QsciScintillaBase& editor, void* document)
      : editor_(&editor), document_(document) {}

  const QsciScintillaBase* editor_ = nullptr;
  void* document_ = nullptr;
};

// Builds a document without style bytes or undo history from the pieces of a text, off screen:
// nothing shows it until it is finished, so the editor goes on showing and painting its own.
// Finished on the GUI thread; until then, any one thread at a time may make it and add to it:
// making one creates a document that no editor shows, and touches no shown editor's state.
class TDocumentLoader {
 public:
  // Room for size bytes is taken at once. Raises std::bad_alloc when Scintilla cannot set the
  // document up.
  TDocumentLoader(const QsciScintillaBase& editor, std::size_t size);
  // An unfinished document is released.
  ~TDocumentLoader();
  TDocumentLoader(const TDocumentLoader&) = delete;
  TDocumentLoader& operator=(const TDocumentLoader&) = delete;

  // Appends piece to the text; raises std::bad_alloc when the document cannot take it.
  void Add(std::string_view piece);
  // The finished document; the loader is done with it.
  TDocumentRef Finish();

 private:
  const QsciScintillaBase& editor_;
  ILoader* loader_;  // Scintilla's loading interface
};

// The undo step of the last whole-text write: the document it replaced, which undo shows again,
// and once undone, the written one, which redo shows again. An edit to the replaced document
// after the undo forgets the written one, as an edit forgets what could be redone.
class TWriteHistory {
 public:
  void Written(TDocumentRef replaced) {
    before_ = std::move(replaced);
    after_.Reset();
  }
  bool CanUndo() const { return static_cast<bool>(before_); }
  bool CanRedo() const { return static_cast<bool>(after_); }
  // The document to show for an undo; written is the one shown until now.
  TDocumentRef Undo(TDocumentRef written) {
    after_ = std::move(written);
    return std::move(before_);
  }
  // The document to show for a redo; replaced is the one shown until now.
  TDocumentRef Redo(TDocumentRef replaced) {
    before_ = std::move(replaced);
    return std::move(after_);
  }
  void EditedAfterUndo() { after_.Reset(); }
  void Forget() {
    before_.Reset();
    after_.Reset();
  }

 private:
  TDocumentRef before_;
  TDocumentRef after_;
};
