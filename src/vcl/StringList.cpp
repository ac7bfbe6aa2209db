#include "StringList.h"

#include <utility>

#include "Exception.h"

UnicodeString TStrings::Text() const {
  std::vector<UnicodeString> lines;
  const int count = Count();
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(Strings(i));
  return JoinLines(lines);
}

void TStrings::SetText(const UnicodeString& text) {
  Clear();
  for (const UnicodeString& line : SplitLines(text)) Add(line);
}

std::vector<UnicodeString> TStrings::SplitLines(const UnicodeString& text) {
  const std::u16string_view rest = text.View();
  std::vector<UnicodeString> lines;
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = rest.size();
    lines.emplace_back(rest.substr(start, end - start));
    start = end + 1;  // past the break; at the end this only leaves the loop
    if (end < rest.size() && rest[end] == u'\r' && start < rest.size() && rest[start] == u'\n') {
      ++start;  // CR LF is one break
    }
  }
  return lines;
}

UnicodeString TStrings::JoinLines(const std::vector<UnicodeString>& lines) {
  QString text;
  qsizetype length = 0;
  for (const UnicodeString& line : lines) length += line.Length() + 2;
  text.reserve(length);
  for (const UnicodeString& line : lines) {
    text += line.ToQString();
    text += QStringLiteral("\r\n");
  }
  return UnicodeString(std::move(text));
}

UnicodeString TStringList::Strings(int index) const {
  return At(index).text;
}

int TStringList::AddObject(const UnicodeString& line, TObject* object) {
  items_.push_back(Item{line, object});
  return Count() - 1;
}

TObject* TStringList::Objects(int index) const {
  return At(index).object;
}

void TStringList::Exchange(int index1, int index2) {
  RequireListIndex(index1, Count());
  RequireListIndex(index2, Count());
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

const TStringList::Item& TStringList::At(int index) const {
  RequireListIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}
