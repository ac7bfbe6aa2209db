// SPDX-License-Identifier: GPL-3.0-or-later
// The line splitting of TStringList::SetText and the joining of Text(), on the input read as
// UTF-16 code units (two bytes each, low byte first): the lines must be those of a reference
// splitter (breaks at CR LF, a lone CR or a lone LF; a final break adds no empty line), Text()
// must follow each line with CR LF, and every line must survive the round trip SetText(Text()).
// The text must also survive UTF-8 and back, as the editors keep it; and exchanges and an append
// driven by the input must keep the lines of a plain vector, CompareTexts ordering them as their
// code units do, with and without sort keys lent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "vcl/StringList.h"
#include "vcl/Utf8.h"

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
  for (int i = 0; i + 1 < count; ++i) {
    const auto& a = reference[static_cast<size_t>(i)];
    const auto& b = reference[static_cast<size_t>(i + 1)];
    const int sign = (a > b) - (a < b);  // char16_t compares as unsigned
    const int compared = list.CompareTexts(i, i + 1);
    Require((compared > 0) - (compared < 0) == sign, "CompareTexts orders as the code units do");
    const std::uint64_t keyA = list.SortKey(i);
    const std::uint64_t keyB = list.SortKey(i + 1);
    if (keyA != keyB) Require((keyA > keyB) - (keyA < keyB) == sign, "differing keys order the texts");
  }
  list.Add(u"appended");  // after SetText shared the caller's text
  reference.push_back(u"appended");
  Require(Lines(list) == reference, "exchanges and an append keep every line");
  return 0;
}
