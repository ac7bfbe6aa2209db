// SPDX-License-Identifier: GPL-3.0-or-later
// The line splitting of TStringList::SetText and the joining of Text(), on the input read as
// UTF-16 code units (two bytes each, low byte first): the lines must be those of a reference
// splitter (breaks at CR LF, a lone CR or a lone LF; a final break adds no empty line), Text()
// must follow each line with CR LF, and every line must survive the round trip SetText(Text()).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "vcl/StringList.h"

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
  return 0;
}
