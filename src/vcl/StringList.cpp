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

// Sort key of text: its first UnitsPerWord code units, the first in the highest bits, missing
// units as zeros. Where two keys differ, the first differing unit is one both texts have, or the
// text that has no unit there ended first: either way the keys order the texts. Equal keys decide
// nothing (a text may end in a NUL unit, or go on past the key).
std::uint64_t SortKey(std::u16string_view text) {
  std::uint64_t key = 0;
  for (size_t k = 0; k < UnitsPerWord; ++k) {
    key = key << 16 | (k < text.size() ? std::uint64_t{text[k]} : 0u);
  }
  return key;
}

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

}  // namespace

UnicodeString TStringList::Strings(int index) const {
  return At(index).text;
}

int TStringList::AddObject(const UnicodeString& line, TObject* object) {
  keys_.push_back(SortKey(line.View()));
  try {
    items_.push_back(Item{line, object});
  } catch (...) {
    keys_.pop_back();  // both arrays keep their items when either cannot grow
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
  std::swap(keys_[static_cast<size_t>(index1)], keys_[static_cast<size_t>(index2)]);
}

const TStringList::Item& TStringList::At(int index) const {
  RequireListIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

int TStringList::CompareTexts(int index1, int index2) const {
  RequireListIndex(index1, Count());
  RequireListIndex(index2, Count());
  const auto k1 = static_cast<size_t>(index1);
  const auto k2 = static_cast<size_t>(index2);
  if (keys_[k1] != keys_[k2]) return keys_[k1] < keys_[k2] ? -1 : 1;
  return CompareCodeUnits(items_[k1].text.View(), items_[k2].text.View());
}
