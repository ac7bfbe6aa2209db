// SPDX-License-Identifier: GPL-3.0-or-later
// Line lists: the abstract TStrings and the in-memory TStringList.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "LineBreaks.h"
#include "vcl/Classes.h"
#include "vcl/UnicodeString.h"

// An indexed list of lines. Text() joins the lines, each followed by CR LF; SetText() replaces
// them with the lines of a text broken at CR LF, a lone CR or a lone LF (a final break adds no
// empty line).
class TStrings : public TObject {
 public:
  virtual int Count() const = 0;
  // The item getter; raises Exception for an index outside 0 ... Count() - 1.
  virtual UnicodeString Strings(int index) const = 0;
  // Appends a line and returns its index.
  virtual int Add(const UnicodeString& line) = 0;
  virtual void Clear() = 0;

  virtual UnicodeString Text() const;
  virtual void SetText(const UnicodeString& text);
  // Replaces the lines with those of source.
  virtual void Assign(const TStrings& source) { SetText(source.Text()); }
};

// Lines kept back to back in one buffer as UTF-8, in the canonical form of Utf8.h (WTF-8 for
// lone surrogates, U+FFFD for bytes that formed no sequence), each item an (offset, length) into
// it, so a list of a million lines is two allocations, not a million. The texts are UTF-16 to
// every caller: Strings() and Text() decode, and CompareTexts and SortKey order as the decoded
// units do. A line given as bytes whose canonical form differs from them keeps them too, after
// its canonical bytes, so that it can be written back exactly as it came (GivenBytes). Objects
// take room only once one is attached. Offsets are 64-bit, so the whole text may pass 4 GiB.
class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  // Final, so that CompareTexts orders the texts this returns.
  UnicodeString Strings(int index) const final;
  int Add(const UnicodeString& line) override { return AddObject(line, nullptr); }
  void Clear() override;

  UnicodeString Text() const override;
  void SetText(const UnicodeString& text) override;
  // Replaces the lines with those of text given as UTF-8 (any bytes, NUL included), split as
  // SetText splits them. Each line reads as UTF-8 proper: every byte that forms no UTF-8 sequence
  // (a cut or overlong one, a point past U+10FFFF, a byte of a surrogate's three) as U+FFFD, in
  // Strings(), Text() and the order alike; GivenBytes keeps the line's bytes as they came.
  // Copies the bytes once, decoding nothing.
  void SetUtf8Text(std::string_view text);
  // The same lines as SetUtf8Text gives, read on two threads, half of the text each: for texts of
  // many megabytes.
  void SetUtf8TextOnTwoThreads(std::string_view text);

  // Appends a line with an attached object (not owned) and returns its index.
  int AddObject(const UnicodeString& line, TObject* object);
  TObject* Objects(int index) const;
  // Whether any item has an object attached.
  bool HasObjects() const;

  // Swaps two items, text and object; raises Exception for an index outside 0 ... Count() - 1.
  virtual void Exchange(int index1, int index2);

  // Where a list without objects keeps an item's text: room for rearranging many items at once.
  struct Item {
    std::size_t offset;  // into the list's bytes
    std::size_t length;  // of the canonical bytes, KeepsGivenBytes set when they are not the given
  };
  // Rearranging a list without objects in two steps, for many items: GatherItems writes items
  // [begin, end) of the new order into room, item k of it being the item now at order[k]; once
  // every one of the Count() items has been so written, TakeGatheredItems makes room's items the
  // list's. order must hold each index 0 ... Count() - 1 once (an index outside raises, a repeat is
  // not looked for). Both raise Exception when objects are attached, or room or order is not
  // Count() long; the list is unchanged until TakeGatheredItems.
  void GatherItems(std::span<const int> order, std::size_t begin, std::size_t end,
                   std::span<Item> room) const;
  void TakeGatheredItems(std::span<const Item> room);

  // The bytes of item index in place, in the canonical form: AppendUtf8 of Strings(index) gives
  // them. Valid until the list next changes. Raises Exception for an index outside
  // 0 ... Count() - 1.
  std::string_view Utf8View(int index) const;

  // The bytes item index came with: for a line of SetUtf8Text, the bytes it was given there (any
  // bytes); for one given as UTF-16, its Utf8View. What a write-back puts where the line came
  // from. Valid until the list next changes. Raises Exception for an index outside
  // 0 ... Count() - 1.
  std::string_view GivenBytes(int index) const;

  // The lines' GivenBytes, each followed by LF: for lines given as UTF-16, the bytes an editor's
  // lines hold after SetText(Text()).
  std::string Utf8Lines() const;

  // Compares the UTF-16 texts of two items code unit by code unit as unsigned 16-bit numbers,
  // the first difference deciding and a text that ends first being smaller: negative, zero or
  // positive as text index1 sorts before, with or after text index2. Reads the items' bytes in
  // place, decoding and copying nothing. Raises Exception for an index outside 0 ... Count() - 1.
  int CompareTexts(int index1, int index2) const;

  // A prefix key of item index's text: where the keys of two items differ, they order the items
  // as CompareTexts does; equal keys decide nothing. Raises Exception for an index outside
  // 0 ... Count() - 1.
  std::uint64_t SortKey(int index) const;

 private:
  // Set in Item::length when the item's canonical bytes are followed by the bytes it was given:
  // their length (a std::size_t, in its own bytes), then those bytes. Lengths never reach it.
  static constexpr std::size_t KeepsGivenBytes = std::size_t{1} << 63;

  // Appends the stored form of line, given as bytes, to bytes: its canonical form, then, where that
  // differs from line, line's length and line itself. Returns its item, offset counted from the
  // start of bytes.
  static Item AppendGivenLine(std::string_view line, std::string& bytes);
  // Appends the lines of text (UTF-8, split as SetUtf8Text splits it) in their stored form to
  // bytes, and an item for each, its offset counted from the start of bytes, to items.
  static void AppendLines(std::string_view text, std::string& bytes, std::vector<Item>& items);
  // Writes the lines of text in their stored form back to back into room, and their items, their
  // offsets counted from offset on at the start of room, into items, one for each; false when the
  // lines do not fit or are not items.size() lines.
  static bool PlaceLines(std::string_view text, std::span<char> room, std::span<Item> items,
                         std::size_t offset);
  // Takes bytes and items as the list's lines, with no objects.
  void Adopt(std::string&& bytes, std::vector<Item>&& items) noexcept;

  const Item& At(int index) const;
  void RequireGatherable(std::size_t length) const;
  std::string_view ViewOf(const Item& item) const {
    return {bytes_.data() + item.offset, item.length & ~KeepsGivenBytes};
  }
  std::string_view GivenBytesOf(const Item& item) const;

  std::string bytes_;  // every item's bytes, back to back
  std::vector<Item> items_;
  std::vector<TObject*> objects_;  // empty while no item has an object, else one per item
};
