// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditLines.h"

#include <functional>
#include <string>

#include "Exception.h"
#include "vcl/editor/PlainTextEditor.h"
#include "vcl/text/CrLfJoiner.h"
#include "vcl/text/LineBreaks.h"
#include "vcl/text/Utf8.h"

TEditLines::TEditLines(TPlainTextEditor* editor) : editor_(editor) {}

int TEditLines::Count() const {
  const long lines = editor_->Send(QsciScintillaBase::SCI_GETLINECOUNT);
  const long lastStart =
      editor_->Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lines - 1));
  const bool lastIsEmpty = lastStart == editor_->Send(QsciScintillaBase::SCI_GETLENGTH);
  return static_cast<int>(lastIsEmpty ? lines - 1 : lines);
}

UnicodeString TEditLines::Strings(int index) const {
  RequireListIndex(index, Count());
  const auto line = static_cast<unsigned long>(index);
  const long start = editor_->Send(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long end = editor_->Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  const std::string_view bytes =
      editor_->Bytes().substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  return DecodedText(bytes);
}

UnicodeString TEditLines::Text() const {
  const std::string_view bytes = editor_->Bytes();
  text_lines::CrLfJoiner joiner(text_lines::CountBreaks(bytes).count + 1, bytes.size());
  text_lines::ForEachLine(bytes, [&joiner](std::string_view line) { joiner.Add(line); });
  return joiner.Take();
}

int TEditLines::Add(const UnicodeString& line) {
  const int index = Count();
  const std::string_view present = editor_->Bytes();
  std::string text;
  if (!present.empty() && present.back() != '\n' && present.back() != '\r') text += '\n';
  AppendUtf8(line.View(), text);
  text += '\n';
  if (maxLength_ > 0) RequireRoom(Characters() + static_cast<std::size_t>(line.Length()) + 1);
  editor_->Append(text);
  return index;
}

void TEditLines::Clear() {
  editor_->ReplaceAll({});
}

namespace {

// Gathers lines, each followed by LF, into pieces of about pieceBytes for put: a long text goes
// to the editor without ever lying whole in memory beside it.
class LinePieces {
 public:
  LinePieces(std::size_t pieceBytes, const std::function<void(std::string_view)>& put)
      : pieceBytes_(pieceBytes), put_(put) {
    piece_.reserve(pieceBytes + 1);
  }
  LinePieces(const LinePieces&) = delete;
  LinePieces& operator=(const LinePieces&) = delete;

  void AddLine(std::string_view line) {
    piece_ += line;
    piece_ += '\n';
    if (piece_.size() >= pieceBytes_) Flush();
  }
  void AddLine(std::u16string_view line) {
    AppendUtf8(line, piece_);
    piece_ += '\n';
    if (piece_.size() >= pieceBytes_) Flush();
  }
  void Flush() {
    put_(piece_);
    piece_.clear();
  }

 private:
  std::size_t pieceBytes_;
  const std::function<void(std::string_view)>& put_;
  std::string piece_;
};

}  // namespace

void TEditLines::SetText(const UnicodeString& text) {
  std::size_t characters = 0;
  text_lines::ForEachLine(
      text.View(), [&characters](std::u16string_view line) { characters += line.size() + 1; });
  RequireRoom(characters);
  // ASCII lines take exactly a byte per character; others take more, which the editor makes
  // room for as they come.
  editor_->ReplaceAll(characters, [&text, this](const auto& put) {
    LinePieces pieces(editor_->PieceBytes(), put);
    text_lines::ForEachLine(text.View(),
                            [&pieces](std::u16string_view line) { pieces.AddLine(line); });
    pieces.Flush();
  });
}

void TEditLines::Assign(const TStrings& source) {
  const auto* list = dynamic_cast<const TStringList*>(&source);
  if (list == nullptr) return TStrings::Assign(source);
  Assign(*list);
}

void TEditLines::Assign(const TStringList& list) {
  const int count = list.Count();
  std::size_t size = 0;  // from the lengths alone, touching no text
  std::size_t characters = 0;
  for (int i = 0; i < count; ++i) {
    const std::string_view line = list.GivenBytes(i);
    size += line.size() + 1;
    if (maxLength_ > 0) characters += Utf16Length(line) + 1;
  }
  RequireRoom(characters);
  editor_->ReplaceAll(size, [&list, count, this](const auto& put) {
    LinePieces pieces(editor_->PieceBytes(), put);
    for (int i = 0; i < count; ++i) {
      // The lines of a sorted list lie all over memory: ask for a later one's bytes while this
      // one is copied, or nearly every line costs a wait for memory.
      constexpr int LinesAhead = 16;
      if (i + LinesAhead < count) __builtin_prefetch(list.Utf8View(i + LinesAhead).data());
      pieces.AddLine(list.GivenBytes(i));
    }
    pieces.Flush();
  });
}

void TEditLines::SetUtf8Text(std::string_view text) {
  const bool inWrittenForm =
      text.find('\r') == std::string_view::npos && (text.empty() || text.back() == '\n');
  if (inWrittenForm) {
    // Each LF is the one unit a break counts.
    if (maxLength_ > 0) RequireRoom(Utf16Length(text));
    return editor_->ReplaceAll(text);
  }
  std::size_t characters = 0;
  if (maxLength_ > 0) {
    text_lines::ForEachLine(
        text, [&characters](std::string_view line) { characters += Utf16Length(line) + 1; });
  }
  RequireRoom(characters);
  editor_->ReplaceAll(text.size() + 1, [text, this](const auto& put) {
    LinePieces pieces(editor_->PieceBytes(), put);
    text_lines::ForEachLine(text, [&pieces](std::string_view line) { pieces.AddLine(line); });
    pieces.Flush();
  });
}

void TEditLines::SetUtf8Lines(std::size_t size, const TTextPieces& pieces) {
  if (maxLength_ > 0) {
    // Counted as the pieces go by; a text beyond the limit fails before the editor shows it.
    return editor_->ReplaceAll(size, [&pieces, this](const auto& put) {
      std::size_t characters = 0;
      pieces([&](std::string_view piece) {
        characters += Utf16Length(piece);
        RequireRoom(characters);
        put(piece);
      });
    });
  }
  editor_->ReplaceAll(size, pieces);
}

std::size_t TEditLines::Characters() const {
  const std::string_view bytes = editor_->Bytes();
  return Utf16Length(bytes) - text_lines::CountBreaks(bytes).crLfs;
}

void TEditLines::RequireRoom(std::size_t characters) const {
  if (maxLength_ > 0 && characters > static_cast<std::size_t>(maxLength_)) {
    throw Exception(overflowMessage_);
  }
}
