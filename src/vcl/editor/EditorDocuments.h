// SPDX-License-Identifier: GPL-3.0-or-later
// The Scintilla documents behind an editor: counted references to them, documents built off
// screen from a text given in pieces, and the undo step of a whole-text write, which keeps the
// replaced document rather than a copy of its text. Internal to the layer.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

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

// The undo steps of whole-text writes: the documents they replaced, which undo shows again, and
// once undone, the written ones, which redo shows again. A write of the whole text (a sort) is
// the oldest step: the steps before it go. A paste written as a new document keeps them beneath
// it, as a paste in place keeps Scintilla's own. An edit to a replaced document after an undo
// forgets the written ones, as an edit forgets what could be redone.
class TWriteHistory {
 public:
  // Room for a sort's one step and its redo, so that a history of sorts alone never allocates.
  TWriteHistory() {
    before_.reserve(1);
    after_.reserve(1);
  }
  void Written(TDocumentRef replaced) {
    before_.clear();
    Pasted(std::move(replaced));
  }
  // Room for one more step, so that the next Pasted raises nothing: raises std::bad_alloc, the
  // history unchanged, when there is none.
  void MakeRoomForPaste() { before_.reserve(before_.size() + 1); }
  void Pasted(TDocumentRef replaced) {
    before_.push_back(std::move(replaced));
    after_.clear();
  }
  bool CanUndo() const { return !before_.empty(); }
  bool CanRedo() const { return !after_.empty(); }
  // The document to show for an undo; written is the one shown until now. Raises
  // std::bad_alloc, the history unchanged, when there is no room to keep written.
  TDocumentRef Undo(TDocumentRef written) { return Step(before_, after_, std::move(written)); }
  // The document to show for a redo; replaced is the one shown until now. Raises as Undo does.
  TDocumentRef Redo(TDocumentRef replaced) { return Step(after_, before_, std::move(replaced)); }
  void EditedAfterUndo() { after_.clear(); }
  void Forget() {
    before_.clear();
    after_.clear();
  }

 private:
  // from's newest document; shown goes onto to.
  static TDocumentRef Step(std::vector<TDocumentRef>& from, std::vector<TDocumentRef>& to,
                           TDocumentRef shown) {
    to.push_back(std::move(shown));
    TDocumentRef next = std::move(from.back());
    from.pop_back();
    return next;
  }

  std::vector<TDocumentRef> before_;  // the newest last
  std::vector<TDocumentRef> after_;   // the newest undone last
};