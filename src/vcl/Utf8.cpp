// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t Replacement = u'\uFFFD';

bool IsHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}
bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

char* WriteCodePoint(char32_t point, char* out) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (point < 0x80) {
    *out++ = byte(point);
  } else if (point < 0x800) {
    *out++ = byte(0xC0 | point >> 6);
    *out++ = byte(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = byte(0xE0 | point >> 12);
    *out++ = byte(0x80 | (point >> 6 & 0x3F));
    *out++ = byte(0x80 | (point & 0x3F));
  } else {
    *out++ = byte(0xF0 | point >> 18);
    *out++ = byte(0x80 | (point >> 12 & 0x3F));
    *out++ = byte(0x80 | (point >> 6 & 0x3F));
    *out++ = byte(0x80 | (point & 0x3F));
  }
  return out;
}

bool StartsPair(std::u16string_view text, std::size_t k) {
  return IsHighSurrogate(text[k]) && k + 1 < text.size() && IsLowSurrogate(text[k + 1]);
}

// The sequence that starts at bytes[k]: its code point and length, or length 0 when the bytes
// there form no sequence (overlong forms and points past U+10FFFF included). Surrogate points
// are accepted, as AppendUtf8 writes them.
struct Sequence {
  char32_t point;
  std::size_t length;
};

Sequence SequenceAt(std::string_view bytes, std::size_t k) {
  const auto lead = static_cast<unsigned char>(bytes[k]);
  std::size_t length;
  char32_t point;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, smallest = 0x10000;
  } else {
    return {0, 0};
  }
  if (bytes.size() - k < length) return {0, 0};
  for (std::size_t n = 1; n < length; ++n) {
    const auto next = static_cast<unsigned char>(bytes[k + n]);
    if (!IsContinuation(next)) return {0, 0};
    point = point << 6 | (next & 0x3Fu);
  }
  if (point < smallest || point > 0x10FFFF) return {0, 0};
  return {point, length};
}

}  // namespace

std::size_t Utf8Length(std::u16string_view text) {
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char32_t unit = text[k];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (StartsPair(text, k)) {
      bytes += 4;
      ++k;
    } else {
      bytes += 3;  // a lone surrogate too
    }
  }
  return bytes;
}

char* EncodeUtf8(std::u16string_view text, char* out) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    // Four ASCII units at a time: most lines are ASCII, and this runs once per character of a
    // whole text.
    for (std::uint64_t word; k + 4 <= text.size(); k += 4, out += 4) {
      std::memcpy(&word, text.data() + k, sizeof word);
      if ((word & 0xFF80FF80FF80FF80u) != 0) break;
      for (std::size_t n = 0; n < 4; ++n) out[n] = static_cast<char>(text[k + n]);
    }
    if (k == text.size()) break;
    const char32_t unit = text[k];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
    } else if (StartsPair(text, k)) {
      out = WriteCodePoint(0x10000 + ((unit - 0xD800) << 10) + (text[k + 1] - 0xDC00u), out);
      ++k;
    } else {
      out = WriteCodePoint(unit, out);  // a lone surrogate as its own three bytes
    }
  }
  return out;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + Utf8Length(text));
  EncodeUtf8(text, out.data() + start);
}

char16_t* DecodeUtf8(std::string_view bytes, char16_t* out) {
  for (std::size_t k = 0; k < bytes.size();) {
    // Eight ASCII bytes at a time, as in EncodeUtf8.
    for (std::uint64_t word; k + 8 <= bytes.size(); k += 8, out += 8) {
      std::memcpy(&word, bytes.data() + k, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      for (std::size_t n = 0; n < 8; ++n) out[n] = static_cast<unsigned char>(bytes[k + n]);
    }
    if (k == bytes.size()) break;
    const auto lead = static_cast<unsigned char>(bytes[k]);
    if (lead < 0x80) {
      *out++ = lead;
      ++k;
      continue;
    }
    const Sequence sequence = SequenceAt(bytes, k);
    if (sequence.length == 0) {
      *out++ = Replacement;
      ++k;
    } else if (sequence.point < 0x10000) {
      *out++ = static_cast<char16_t>(sequence.point);
      k += sequence.length;
    } else {
      const char32_t offset = sequence.point - 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (offset >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
      k += sequence.length;
    }
  }
  return out;
}

UnicodeString DecodedText(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  auto* units = reinterpret_cast<char16_t*>(text.data());
  text.truncate(DecodeUtf8(bytes, units) - units);
  return UnicodeString(std::move(text));
}

std::size_t Utf16Length(std::string_view bytes) {
  std::size_t units = 0;
  for (std::size_t k = 0; k < bytes.size();) {
    if (static_cast<unsigned char>(bytes[k]) < 0x80) {
      ++units, ++k;
      continue;
    }
    const Sequence sequence = SequenceAt(bytes, k);
    if (sequence.length == 0) {
      ++units, ++k;
    } else {
      units += sequence.point < 0x10000 ? 1 : 2;
      k += sequence.length;
    }
  }
  return units;
}
