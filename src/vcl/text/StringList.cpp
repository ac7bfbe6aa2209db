// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "CrLfJoiner.h"
#include "LineHalves.h"
#include "Utf16Order.h"
#include "Utf8.h"
#include "threads/TwoThreads.h"
#include "vcl/Exception.h"

UnicodeString TStrings::Text() const {
  // Each line read once: Strings() may have to build the text it returns.
  std::vector<UnicodeString> lines;
  const int count = Count();
  lines.reserve(static_cast<size_t>(count));
  std::size_t units = 0;
  for (int i = 0; i < count; ++i) {
    lines.push_back(Strings(i));
    units += static_cast<std::size_t>(lines.back().Length());
  }
  text_lines::CrLfJoiner joiner(lines.size(), units);
  for (const UnicodeString& line : lines) joiner.Add(line.View());
  return joiner.Take();
}

void TStrings::SetText(const UnicodeString& text) {
  Clear();
  text_lines::ForEachLine(text.View(),
                          [this](std::u16string_view line) { Add(UnicodeString(line)); });
}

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
  std::size_t bytes = 0;
  for (const Item& item : items_) bytes += ViewOf(item).size();
  text_lines::CrLfJoiner joiner(items_.size(), bytes);
  for (const Item& item : items_) joiner.Add(ViewOf(item));
  return joiner.Take();
}

void TStringList::SetText(const UnicodeString& text) {
  std::string bytes;
  std::vector<Item> items;
  text_lines::ForEachLine(text.View(), [&bytes, &items](std::u16string_view line) {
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
  items.reserve(text_lines::CountBreaks(text).count + 1);
  AppendLines(text, bytes, items);
  Adopt(std::move(bytes), std::move(items));
}

void TStringList::SetUtf8TextOnTwoThreads(std::string_view text) {
  const LineHalves halves = HalvesOf(text);
  // Each half's lines go into one buffer, back to back, in the room the half's bytes take without
  // their line breaks: all they need unless bytes that formed no sequence grow, when one thread
  // reads the text instead. No more room than one thread takes.
  std::string bytes(text.size() - halves.firstBreakUnits - halves.secondBreakUnits, '\0');
  std::vector<Item> items(halves.firstLines + halves.secondLines);
  std::atomic<bool> allFit = true;
  RunOnEachHalf(halves, [&bytes, &items, &allFit](const LineHalf& half) {
    const std::span<char> room(bytes.data() + half.lineUnitsBefore, half.lineUnits);
    if (!PlaceLines(half.lines, room, {items.data() + half.firstLine, half.lineCount},
                    half.lineUnitsBefore)) {
      allFit.store(false, std::memory_order_relaxed);  // both halves have ended before it is read
    }
  });
  if (!allFit.load(std::memory_order_relaxed)) return SetUtf8Text(text);
  bytes.resize(items.empty() ? 0 : items.back().offset + items.back().length);
  Adopt(std::move(bytes), std::move(items));
}

TStringList::Item TStringList::AppendGivenLine(std::string_view line, std::string& bytes) {
  const std::size_t offset = bytes.size();
  AppendCanonicalUtf8(line, bytes);
  const std::size_t length = bytes.size() - offset;
  if (length == line.size()) return {offset, length};  // the canonical form is the line itself
  const std::size_t given = line.size();
  bytes.append(reinterpret_cast<const char*>(&given), sizeof given);
  bytes.append(line);
  return {offset, length | KeepsGivenBytes};
}

bool TStringList::PlaceLines(std::string_view text, std::span<char> room, std::span<Item> items,
                             std::size_t offset) {
  std::size_t at = 0;
  std::size_t count = 0;
  std::string line;  // one line's stored form
  bool fits = true;
  text_lines::ForEachLine(text, [&](std::string_view given) {
    line.clear();
    const Item item = AppendGivenLine(given, line);
    fits = fits && count < items.size() && line.size() <= room.size() - at;
    if (!fits) return;
    std::copy(line.begin(), line.end(), room.begin() + static_cast<std::ptrdiff_t>(at));
    items[count++] = {offset + at, item.length};
    at += line.size();
  });
  return fits && count == items.size();
}

void TStringList::AppendLines(std::string_view text, std::string& bytes, std::vector<Item>& items) {
  text_lines::ForEachLine(text, [&bytes, &items](std::string_view line) {
    items.push_back(AppendGivenLine(line, bytes));
  });
}

void TStringList::Adopt(std::string&& bytes, std::vector<Item>&& items) noexcept {
  bytes_ = std::move(bytes);
  items_ = std::move(items);
  objects_.clear();
}

std::string TStringList::Utf8Lines() const {
  std::size_t size = 0;  // from the lengths alone, touching no text but that of kept bytes
  for (const Item& item : items_) size += GivenBytesOf(item).size() + 1;
  std::string text(size, '\0');
  char* out = text.data();
  const std::size_t count = items_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The lines of a sorted list lie all over memory: ask for a later one's bytes while this
    // one is copied, or nearly every line costs a wait for memory.
    constexpr std::size_t LinesAhead = 16;
    if (i + LinesAhead < count) __builtin_prefetch(ViewOf(items_[i + LinesAhead]).data());
    const std::string_view line = GivenBytesOf(items_[i]);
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

bool TStringList::HasObjects() const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [](const TObject* object) { return object != nullptr; });
}

void TStringList::Exchange(int index1, int index2) {
  RequireListIndex(index1, Count());
  RequireListIndex(index2, Count());
  const auto a = static_cast<size_t>(index1);
  const auto b = static_cast<size_t>(index2);
  std::swap(items_[a], items_[b]);
  if (!objects_.empty()) std::swap(objects_[a], objects_[b]);
}

// Raises unless the list has no objects and what holds every item for a gather, length long,
// is Count() long.
void TStringList::RequireGatherable(std::size_t length) const {
  if (!objects_.empty()) throw Exception(u"Items with objects cannot be gathered");
  if (length != items_.size()) throw Exception(u"The order and the room must hold every item");
}

void TStringList::GatherItems(std::span<const int> order, std::size_t begin, std::size_t end,
                              std::span<Item> room) const {
  RequireGatherable(order.size());
  RequireGatherable(room.size());
  end = std::min(end, room.size());
  // The reads fall anywhere in items_; asking for them ahead, past end too, as the next range
  // starts there, lets their misses overlap.
  constexpr std::size_t ItemsAhead = 16;
  for (std::size_t k = begin; k < end; ++k) {
    if (k + ItemsAhead < order.size()) {
      const auto later = static_cast<std::size_t>(order[k + ItemsAhead]);
      if (later < items_.size()) __builtin_prefetch(&items_[later]);
    }
    const auto from = static_cast<std::size_t>(order[k]);
    if (from >= items_.size()) throw Exception(u"The order names an item outside the list");
    room[k] = items_[from];
  }
}

void TStringList::TakeGatheredItems(std::span<const Item> room) {
  RequireGatherable(room.size());
  std::copy(room.begin(), room.end(), items_.begin());
}

std::string_view TStringList::Utf8View(int index) const {
  return ViewOf(At(index));
}

std::string_view TStringList::GivenBytes(int index) const {
  return GivenBytesOf(At(index));
}

std::string_view TStringList::GivenBytesOf(const Item& item) const {
  const std::string_view canonical = ViewOf(item);
  if ((item.length & KeepsGivenBytes) == 0) return canonical;
  const char* const kept = canonical.data() + canonical.size();
  std::size_t given;
  std::memcpy(&given, kept, sizeof given);
  return {kept + sizeof given, given};
}

const TStringList::Item& TStringList::At(int index) const {
  RequireListIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

int TStringList::CompareTexts(int index1, int index2) const {
  return CompareAsUtf16(Utf8View(index1), Utf8View(index2));
}
