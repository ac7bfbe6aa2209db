// SPDX-License-Identifier: GPL-3.0-or-later
// The line splitting of TStringList::SetText and the joining of Text(), on the input read as
// UTF-16 code units (two bytes each, low byte first): the lines must be those of a reference
// splitter (breaks at CR LF, a lone CR or a lone LF; a final break adds no empty line), Text()
// must follow each line with CR LF, and every line must survive the round trip SetText(Text()).
// The text must also survive UTF-8 and back, as the editors keep it; and exchanges and an append
// driven by the input must keep the lines of a plain vector.
// The same input read as UTF-8 bytes (as the editors hold them, any bytes) goes through
// SetUtf8Text, on one thread and on two: its lines must be those an independent reading of the
// bytes gives (the well-formed sequences of the Unicode Standard, U+FFFD for every other byte),
// each kept in the bytes AppendUtf8 writes for it, and each given back with exactly the bytes it
// came with. In both lists, CompareTexts of every pair of the first lines must order them as
// their code units do, and sort keys that differ must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "support/Utf8Reference.h"
#include "vcl/text/StringList.h"
#include "vcl/text/Utf8.h"

namespace {

std::u16string CodeUnits(const std::uint8_t* bytes, std::size_t size) {
  std::u16string units;
  units.reserve(size / 2);
  for (std::size_t k = 0; k + 1 < size; k += 2) {
    units.push_back(static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8)));
  }
  return units;
}

// Breaks the text unit by unit; a line is pending from its first unit until a break ends it.
std::vector<std::u16string> ReferenceLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  bool pending = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t unit = text[k];
    if (unit != u'\r' && unit != u'\n') {
      line.push_back(unit);
      pending = true;
      continue;
    }
    lines.push_back(line);
    line.clear();
    pending = false;
    if (unit == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n') ++k;
  }
  if (pending) lines.push_back(line);
  return lines;
}

std::u16string ReferenceText(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  return text;
}

std::vector<std::u16string> Lines(const TStringList& list) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Strings(i).View());
  return lines;
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Lines compared in pairs, all pairs of the first few: enough to meet every boundary case a short
// input holds, without a quadratic cost on long ones.
constexpr int PairedLines = 48;

// CompareTexts and SortKey of every pair of the first lines against the reference lines' code
// units (char16_t compares unsigned; a text that ends first is smaller).
void RequireUnitOrder(const TStringList& list, const std::vector<std::u16string>& lines) {
  const int count = std::min(list.Count(), PairedLines);
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < count; ++j) {
      const int sign = Sign(lines[static_cast<size_t>(i)].compare(lines[static_cast<size_t>(j)]));
      Require(Sign(list.CompareTexts(i, j)) == sign, "CompareTexts orders as the code units do");
      const std::uint64_t keyI = list.SortKey(i);
      const std::uint64_t keyJ = list.SortKey(j);
      if (keyI != keyJ) Require((keyI > keyJ) - (keyI < keyJ) == sign, "differing keys order");
    }
  }
}

// SetUtf8Text on the input's bytes against the reference: the lines of the text split at its
// breaks, each read as the reference reads it, kept as AppendUtf8 writes that and given back as
// it came, ordered by its code units; the same from two threads.
void CheckUtf8Text(std::string_view bytes) {
  const std::vector<std::string> given = utf8_reference::Lines(bytes);
  std::vector<std::u16string> expected;
  for (const std::string& line : given) expected.push_back(utf8_reference::Units(line));
  TStringList list;
  list.SetUtf8Text(bytes);
  Require(Lines(list) == expected, "SetUtf8Text reads the lines as the reference does");
  Require(list.Text().View() == ReferenceText(expected), "Text reads as the reference does");
  std::string written;
  for (int i = 0; i < list.Count(); ++i) {
    std::string canonical;
    AppendUtf8(expected[static_cast<size_t>(i)], canonical);
    Require(list.Utf8View(i) == canonical, "each line is kept as AppendUtf8 writes it");
    Require(list.GivenBytes(i) == given[static_cast<size_t>(i)], "each line keeps its bytes");
    written += given[static_cast<size_t>(i)] + '\n';
  }
  Require(list.Utf8Lines() == written, "Utf8Lines writes every line's own bytes");
  RequireUnitOrder(list, expected);
  TStringList twoThreads;
  twoThreads.SetUtf8TextOnTwoThreads(bytes);
  Require(twoThreads.Utf8Lines() == written, "two threads keep every line's bytes as one does");
  Require(Lines(twoThreads) == expected, "two threads read the lines as one does");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::u16string text = CodeUnits(bytes, size);
  const std::vector<std::u16string> expected = ReferenceLines(text);

  TStringList list;
  list.Add(u"replaced by SetText");
  list.SetText(UnicodeString(std::u16string_view(text)));
  Require(Lines(list) == expected, "SetText splits as the reference does");
  const UnicodeString joined = list.Text();
  Require(joined.View() == ReferenceText(expected), "Text follows each line with CR LF");

  TStringList copy;
  copy.SetText(joined);
  Require(Lines(copy) == expected, "every line survives SetText(Text())");

  // The lines as the editors keep them: UTF-8, lone surrogates included, and back.
  std::string utf8;
  AppendUtf8(text, utf8);
  std::u16string decoded(utf8.size(), u'\0');
  decoded.resize(static_cast<size_t>(DecodeUtf8(utf8, decoded.data()) - decoded.data()));
  Require(decoded == text, "the text survives UTF-8 and back");
  Require(Utf16Length(utf8) == text.size(), "Utf16Length counts the decoded units");

  // Exchanges and appends driven by the input, against a plain vector of lines; texts compared
  // in place, and by their sort keys where those differ.
  std::vector<std::u16string> reference = expected;
  const int count = list.Count();
  for (std::size_t k = 0; count > 1 && k + 1 < size; k += 2) {
    const int a = bytes[k] % count;
    const int b = bytes[k + 1] % count;
    list.Exchange(a, b);
    std::swap(reference[static_cast<size_t>(a)], reference[static_cast<size_t>(b)]);
  }
  RequireUnitOrder(list, reference);
  list.Add(u"appended");  // after SetText
  reference.push_back(u"appended");
  Require(Lines(list) == reference, "exchanges and an append keep every line");

  CheckUtf8Text(std::string_view(reinterpret_cast<const char*>(bytes), size));
  // The units as the editors would write them: pairs and U+E000 to U+FFFF, which random bytes
  // rarely form as UTF-8, in the bytes that the list's order has to correct, and lone surrogates
  // in the three bytes that, read back as bytes, form no sequence.
  CheckUtf8Text(utf8);
  return 0;
}
