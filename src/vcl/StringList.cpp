// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include <algorithm>
#include <bit>
#include <cstring>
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

// Code units compared per step of CompareCodeUnits: as many as one 64-bit word holds.
constexpr size_t UnitsPerWord = sizeof(std::uint64_t) / sizeof(char16_t);

// -1, 0 or 1 as a sorts before, with or after b: unsigned code units, first difference
// deciding, a text that ends first being smaller.
int CompareCodeUnits(std::u16string_view a, std::u16string_view b) {
  const size_t common = std::min(a.size(), b.size());
  size_t k = 0;
  for (; k + UnitsPerWord <= common; k += UnitsPerWord) {
    std::uint64_t wordA;
    std::uint64_t wordB;
    std::memcpy(&wordA, a.data() + k, sizeof wordA);
    std::memcpy(&wordB, b.data() + k, sizeof wordB);
    if (wordA != wordB) {
      const int firstBit = std::endian::native == std::endian::little
                               ? std::countr_zero(wordA ^ wordB)
                               : std::countl_zero(wordA ^ wordB);
      k += static_cast<size_t>(firstBit) / 16;
      return a[k] < b[k] ? -1 : 1;
    }
  }
  for (; k < common; ++k) {
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

// The first four code units of text, the first in the highest bits, missing units as zeros.
std::uint64_t PrefixKey(std::u16string_view text) {
  std::uint64_t key = 0;
  for (size_t k = 0; k < UnitsPerWord; ++k) {
    key = key << 16 | (k < text.size() ? std::uint64_t{text[k]} : 0u);
  }
  return key;
}

}  // namespace

std::uint64_t TStringList::SortKey(int index) const {
  return PrefixKey(View(index));
}

UnicodeString TStringList::Strings(int index) const {
  return UnicodeString(View(index));
}

void TStringList::Clear() {
  items_.clear();
  text_.clear();
}

UnicodeString TStringList::Text() const {
  qsizetype length = 0;
  for (const Item& item : items_) length += item.length + 2;
  QString text(length, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (const Item& item : items_) {
    out = std::copy_n(ViewOf(item).data(), item.length, out);
    *out++ = u'\r';
    *out++ = u'\n';
  }
  return UnicodeString(std::move(text));
}

void TStringList::SetText(const UnicodeString& text) {
  std::vector<Item> items;
  const std::u16string_view units = text.View();
  ForEachLine(units, [&items, &units](std::u16string_view line) {
    items.push_back({line.data() - units.data(), static_cast<qsizetype>(line.size()), nullptr});
  });
  items_ = std::move(items);
  text_ = text.ToQString();  // shared with the caller's text, not copied
}

int TStringList::AddObject(const UnicodeString& line, TObject* object) {
  items_.push_back({text_.size(), line.Length(), object});
  try {
    text_ += line.ToQString();
  } catch (...) {
    items_.pop_back();  // both grow, or neither
    throw;
  }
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

std::u16string_view TStringList::View(int index) const {
  return ViewOf(At(index));
}

const TStringList::Item& TStringList::At(int index) const {
  RequireListIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

std::u16string_view TStringList::ViewOf(const Item& item) const {
  return {reinterpret_cast<const char16_t*>(text_.constData()) + item.offset,
          static_cast<size_t>(item.length)};
}

int TStringList::CompareTexts(int index1, int index2) const {
  RequireListIndex(index1, Count());
  RequireListIndex(index2, Count());
  return CompareCodeUnits(ViewOf(items_[static_cast<size_t>(index1)]),
                          ViewOf(items_[static_cast<size_t>(index2)]));
}
