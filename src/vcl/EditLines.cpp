// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditLines.h"

#include <algorithm>

#include "Exception.h"
#include "Lines.h"
#include "PlainTextEditor.h"
#include "Utf8.h"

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

template <class VisitLines>
void TEditLines::WriteLines(std::size_t characters, VisitLines visitLines) {
  RequireRoom(characters);
  // ASCII lines take exactly a byte per character; others grow the text as they come. One pass,
  // since the lines of a sorted list lie all over memory.
  std::string text(characters, '\0');
  std::size_t size = 0;
  visitLines([&text, &size](std::u16string_view line) {
    const std::size_t most = 3 * line.size() + 1;  // a unit takes at most three bytes
    if (text.size() - size < most) {
      const std::size_t needed = Utf8Length(line) + 1;
      if (text.size() - size < needed) text.resize(std::max(2 * text.size(), size + needed));
    }
    char* end = EncodeUtf8(line, text.data() + size);
    *end++ = '\n';
    size = static_cast<std::size_t>(end - text.data());
  });
  text.resize(size);
  editor_->ReplaceAll(text);
}

void TEditLines::SetText(const UnicodeString& text) {
  const auto visitLines = [&text](auto visit) { TStrings::ForEachLine(text.View(), visit); };
  std::size_t characters = 0;
  visitLines([&characters](std::u16string_view line) { characters += line.size() + 1; });
  WriteLines(characters, visitLines);
}

void TEditLines::Assign(const TStrings& source) {
  const auto* list = dynamic_cast<const TStringList*>(&source);
  if (list == nullptr) return TStrings::Assign(source);
  SetUtf8Text(list->Utf8Lines());  // the bytes SetText(list->Text()) would write
}

void TEditLines::SetUtf8Text(std::string_view text) {
  const bool inWrittenForm =
      text.find('\r') == std::string_view::npos && (text.empty() || text.back() == '\n');
  if (inWrittenForm) {
    // Each LF is the one unit a break counts.
    if (maxLength_ > 0) RequireRoom(Utf16Length(text));
    return editor_->ReplaceAll(text);
  }
  std::string bytes;
  bytes.reserve(text.size() + 1);
  std::size_t characters = 0;
  TStrings::ForEachLine(text, [&](std::string_view line) {
    bytes += line;
    bytes += '\n';
    if (maxLength_ > 0) characters += Utf16Length(line) + 1;
  });
  RequireRoom(characters);
  editor_->ReplaceAll(bytes);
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
