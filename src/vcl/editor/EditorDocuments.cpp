// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorDocuments.h"

#include <Qsci/qsciscintillabase.h>

#include <cstddef>
#include <new>
#include <utility>

namespace {

constexpr auto NoStyleBytes = static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE);

// The room a loaded document takes beyond its text. Scintilla grows a buffer that an insertion
// would fill exactly, and one whose gap is a single byte when its text is first read in place
// (SCI_GETCHARACTERPOINTER wants a byte for the terminating zero): either way it copies the whole
// text once more, on the thread that reads it (0.2 to 1.5 s at ten million lines, at the start of a
// command), and keeps a sixth of it spare for good.
constexpr std::size_t SpareBytes = 2;

}  // namespace

// Scintilla's interface for filling a document away from any editor, declared as Scintilla
// declares it, name and all (Debian ships QScintilla without Scintilla's own headers): the three
// calls in this order, and no destructor to call.
class ILoader {
 public:
  virtual int Release() = 0;
  // SC_STATUS_OK, or the failure's status; the document is unusable after a failure.
  virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
  virtual void* ConvertToDocument() = 0;

 protected:
  ~ILoader() = default;
};

TDocumentRef TDocumentRef::Create(const QsciScintillaBase& editor) {
  void* document = reinterpret_cast<void*>(
      editor.SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT, 0ul, NoStyleBytes));
  if (document == nullptr) throw std::bad_alloc();
  return TDocumentRef(editor, document);
}

TDocumentRef TDocumentRef::Shown(const QsciScintillaBase& editor) {
  void* document = editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER);
  editor.SendScintilla(QsciScintillaBase::SCI_ADDREFDOCUMENT, 0ul, document);
  return TDocumentRef(editor, document);
}

TDocumentRef TDocumentRef::Adopt(const QsciScintillaBase& editor, void* document) {
  return TDocumentRef(editor, document);
}

TDocumentRef::TDocumentRef(TDocumentRef&& other) noexcept
    : editor_(other.editor_), document_(std::exchange(other.document_, nullptr)) {}

TDocumentRef& TDocumentRef::operator=(TDocumentRef&& other) noexcept {
  if (this != &other) {
    Reset();
    editor_ = other.editor_;
    document_ = std::exchange(other.document_, nullptr);
  }
  return *this;
}

void TDocumentRef::Reset() noexcept {
  if (document_ == nullptr) return;
  editor_->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0ul,
                         std::exchange(document_, nullptr));
}

TDocumentLoader::TDocumentLoader(const QsciScintillaBase& editor, std::size_t size)
    : editor_(editor),
      loader_(reinterpret_cast<ILoader*>(
          editor.SendScintilla(QsciScintillaBase::SCI_CREATELOADER,
                               static_cast<unsigned long>(size + SpareBytes), NoStyleBytes))) {
  if (loader_ == nullptr) throw std::bad_alloc();
}

TDocumentLoader::~TDocumentLoader() {
  if (loader_ != nullptr) loader_->Release();
}

void TDocumentLoader::Add(std::string_view piece) {
  if (piece.empty()) return;
  if (loader_->AddData(piece.data(), static_cast<std::ptrdiff_t>(piece.size())) !=
      QsciScintillaBase::SC_STATUS_OK) {
    throw std::bad_alloc();
  }
}

TDocumentRef TDocumentLoader::Finish() {
  void* document = loader_->ConvertToDocument();
  loader_ = nullptr;  // the document's one reference now belongs to the result
  return TDocumentRef::Adopt(editor_, document);
}
