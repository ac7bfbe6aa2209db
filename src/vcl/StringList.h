// Line lists: the abstract TStrings and the in-memory TStringList.
#pragma once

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

  // The lines of text, split as SetText() splits them.
  static std::vector<UnicodeString> SplitLines(const UnicodeString& text);
  // The lines joined, each followed by CR LF.
  static UnicodeString JoinLines(const std::vector<UnicodeString>& lines);
};

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(items_.size()); }
  UnicodeString Strings(int index) const override;
  int Add(const UnicodeString& line) override { return AddObject(line, nullptr); }
  void Clear() override { items_.clear(); }

  // Appends a line with an attached object (not owned) and returns its index.
  int AddObject(const UnicodeString& line, TObject* object);
  TObject* Objects(int index) const;

  // Swaps two items, text and object; raises Exception for an index outside 0 ... Count() - 1.
  virtual void Exchange(int index1, int index2);

 private:
  struct Item {
    UnicodeString text;
    TObject* object;
  };

  const Item& At(int index) const;

  std::vector<Item> items_;
};
