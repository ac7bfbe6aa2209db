// Line lists: the abstract TStrings and the in-memory TStringList.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "UnicodeString.h"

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

  // Calls visit with each line of text (without its break), split as SetText() splits them.
  template <class Visit>
  static void ForEachLine(std::u16string_view text, Visit visit);
  // The lines joined, each followed by CR LF.
  static UnicodeString JoinLines(const std::vector<UnicodeString>& lines);
};

template <class Visit>
void TStrings::ForEachLine(std::u16string_view text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    visit(text.substr(start, end - start));
    start = end + 1;  // past the break; at the end this only leaves the loop
    if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n') {
      ++start;  // CR LF is one break
    }
  }
}

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  // Final, so that CompareTexts reads the texts this returns.
  UnicodeString Strings(int index) const final;
  int Add(const UnicodeString& line) override { return AddObject(line, nullptr); }
  void Clear() override {
    items_.clear();
    keys_.clear();
  }

  // Appends a line with an attached object (not owned) and returns its index.
  int AddObject(const UnicodeString& line, TObject* object);
  TObject* Objects(int index) const;

  // Swaps two items, text and object; raises Exception for an index outside 0 ... Count() - 1.
  virtual void Exchange(int index1, int index2);

  // Compares the texts of two items code unit by code unit as unsigned 16-bit numbers, the first
  // difference deciding and a text that ends first being smaller: negative, zero or positive as
  // text index1 sorts before, with or after text index2. Reads the items in place, copying no
  // text. Raises Exception for an index outside 0 ... Count() - 1.
  int CompareTexts(int index1, int index2) const;

 private:
  struct Item {
    UnicodeString text;
    TObject* object;
  };

  const Item& At(int index) const;

  std::vector<Item> items_;
  // keys_[k] is the sort key of items_[k].text (see SortKey in the source): keys that differ
  // order their texts as the texts do, so most comparisons read 8 bytes per item from this
  // dense array and no text. Every change of items_ makes the same change here.
  std::vector<std::uint64_t> keys_;
};
