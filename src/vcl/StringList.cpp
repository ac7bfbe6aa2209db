// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include <algorithm>
#include <utility>

#include "Exception.h"
#include "Utf8.h"

UnicodeString TStrings::Text() const {
  std::vector<UnicodeString> lines;
  const int count = Count();
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.push_back(Strings(i));
  return JoinLines(lines);
}

void TStrings::SetText(const UnicodeString& text) {
  Clear();
  ForEachLine(text.View(), [this](std::u16string_view line) { Add(UnicodeString(line)); });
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

namespace {

// At least the number of lines SetText finds in text: one more than its breaks, CR LF counted
// twice.
std::size_t MostLines(std::string_view text) {
  std::size_t breaks = 0;
  for (const char c : text) breaks += static_cast<std::size_t>(c == '\n') + (c == '\r');
  return breaks + 1;
}

}  // namespace

std::uint64_t TStringList::SortKey(int index) const {
  return Utf16OrderKey(Utf8View(index));
}

UnicodeString TStringList::Strings(int index) const {
  return DecodedText(Utf8View(index));
}

void TStringList::Clear() {
  items_.clear();
  objects_.clear();
  bytes_.clear();
}

UnicodeString TStringList::Text() const {
  qsizetype most = 0;  // a line decodes to at most as many units as it has bytes
  for (const Item& item : items_) most += static_cast<qsizetype>(item.length) + 2;
  QString text(most, Qt::Uninitialized);
  auto* const start = reinterpret_cast<char16_t*>(text.data());
  char16_t* out = start;
  for (const Item& item : items_) {
    out = DecodeUtf8(ViewOf(item), out);
    *out++ = u'\r';
    *out++ = u'\n';
  }
  text.truncate(out - start);
  return UnicodeString(std::move(text));
}

void TStringList::SetText(const UnicodeString& text) {
  std::string bytes;
  std::vector<Item> items;
  ForEachLine(text.View(), [&bytes, &items](std::u16string_view line) {
    const std::size_t offset = bytes.size();
    AppendUtf8(line, bytes);  // already canonical
    items.push_back({offset, bytes.size() - offset});
  });
  bytes_ = std::move(bytes);
  items_ = std::move(items);
  objects_.clear();
}

void TStringList::SetUtf8Text(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());  // only bytes that formed no sequence take more
  std::vector<Item> items;
  items.reserve(MostLines(text));
  ForEachLine(text, [&bytes, &items](std::string_view line) {
    const std::size_t offset = bytes.size();
    AppendCanonicalUtf8(line, bytes);
    items.push_back({offset, bytes.size() - offset});
  });
  bytes_ = std::move(bytes);
  items_ = std::move(items);
  objects_.clear();
}

std::string TStringList::Utf8Lines() const {
  std::size_t size = 0;  // from the lengths alone, touching no text
  for (const Item& item : items_) size += item.length + 1;
  std::string text(size, '\0');
  char* out = text.data();
  const std::size_t count = items_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The lines of a sorted list lie all over memory: ask for a later one's bytes while this
    // one is copied, or nearly every line costs a wait for memory.
    constexpr std::size_t LinesAhead = 16;
    if (i + LinesAhead < count) __builtin_prefetch(ViewOf(items_[i + LinesAhead]).data());
    const std::string_view line = ViewOf(items_[i]);
    out = std::copy(line.begin(), line.end(), out);
    *out++ = '\n';
  }
  return text;
}

int TStringList::AddObject(const UnicodeString& line, TObject* object) {
  const std::size_t offset = bytes_.size();
  const std::size_t count = items_.size();
  try {
    AppendUtf8(line.View(), bytes_);  // already canonical
    items_.push_back({offset, bytes_.size() - offset});
    if (object != nullptr || !objects_.empty()) {
      objects_.resize(count, nullptr);  // only the first object fills in those before it
      objects_.push_back(object);
    }
  } catch (...) {
    // Back to the items there were (shrinking allocates nothing): all grow, or none.
    bytes_.resize(offset);
    items_.resize(count);
    if (objects_.size() > count) objects_.resize(count);
    throw;
  }
  return Count() - 1;
}

TObject* TStringList::Objects(int index) const {
  RequireListIndex(index, Count());
  return objects_.empty() ? nullptr : objects_[static_cast<size_t>(index)];
}

void TStringList::Exchange(int index1, int index2) {
  RequireListIndex(index1, Count());
  RequireListIndex(index2, Count());
  const auto a = static_cast<size_t>(index1);
  const auto b = static_cast<size_t>(index2);
  std::swap(items_[a], items_[b]);
  if (!objects_.empty()) std::swap(objects_[a], objects_[b]);
}

std::string_view TStringList::Utf8View(int index) const {
  return ViewOf(At(index));
}

const TStringList::Item& TStringList::At(int index) const {
  RequireListIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

int TStringList::CompareTexts(int index1, int index2) const {
  return CompareAsUtf16(Utf8View(index1), Utf8View(index2));
}
