// SPDX-License-Identifier: GPL-3.0-or-later
// How UTF-8 bytes read as UTF-16 units, written apart from the layer's codec so that tests and fuzz
// targets can hold it to something it does not share: the well-formed sequences are those of the
// Unicode Standard's table of them (its Table 3-7), and every other byte is one U+FFFD. Standard
// library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace utf8_reference {

// One row of the table: a lead byte range, the range of the byte after it, and the length.
struct WellFormed {
  unsigned char leadLow, leadHigh, secondLow, secondHigh;
  std::size_t length;
};

inline constexpr WellFormed Table[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2},  // U+0080 to U+07FF
    {0xE0, 0xE0, 0xA0, 0xBF, 3},  // U+0800 to U+0FFF
    {0xE1, 0xEC, 0x80, 0xBF, 3},  // U+1000 to U+CFFF
    {0xED, 0xED, 0x80, 0x9F, 3},  // U+D000 to U+D7FF: no surrogates
    {0xEE, 0xEF, 0x80, 0xBF, 3},  // U+E000 to U+FFFF
    {0xF0, 0xF0, 0x90, 0xBF, 4},  // U+10000 to U+3FFFF
    {0xF1, 0xF3, 0x80, 0xBF, 4},  // U+40000 to U+FFFFF
    {0xF4, 0xF4, 0x80, 0x8F, 4},  // U+100000 to U+10FFFF
};

// The length of the well-formed sequence at bytes[k], or 0 when none starts there.
inline std::size_t SequenceAt(std::string_view bytes, std::size_t k) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(bytes[k + n]); };
  if (byte(0) < 0x80) return 1;
  for (const WellFormed& row : Table) {
    if (byte(0) < row.leadLow || byte(0) > row.leadHigh) continue;
    if (bytes.size() - k < row.length) return 0;
    if (byte(1) < row.secondLow || byte(1) > row.secondHigh) return 0;
    for (std::size_t n = 2; n < row.length; ++n) {
      if (byte(n) < 0x80 || byte(n) > 0xBF) return 0;
    }
    return row.length;
  }
  return 0;
}

// The UTF-16 units that bytes read as.
inline std::u16string Units(std::string_view bytes) {
  std::u16string units;
  for (std::size_t k = 0; k < bytes.size();) {
    const std::size_t length = SequenceAt(bytes, k);
    if (length == 0) {
      units += u'\uFFFD';
      ++k;
      continue;
    }
    const auto lead = static_cast<unsigned char>(bytes[k]);
    char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t n = 1; n < length; ++n) {
      point = point << 6 | (static_cast<unsigned char>(bytes[k + n]) & 0x3Fu);
    }
    if (point < 0x10000) {
      units += static_cast<char16_t>(point);
    } else {
      units += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
    k += length;
  }
  return units;
}

// The lines of text as an editor holds them: each ended by LF, CR LF or a lone CR, a final one
// without a break if anything follows the last break.
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\r' && text[k] != '\n') {
      line += text[k];
      pending = true;
      continue;
    }
    lines.push_back(line);
    line.clear();
    pending = false;
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
  }
  if (pending) lines.push_back(line);
  return lines;
}

}  // namespace utf8_reference
