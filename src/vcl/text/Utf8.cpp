// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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

// A code point past U+FFFF as the two units UTF-16 writes for it, and back.
struct SurrogatePair {
  char16_t high;
  char16_t low;

  static SurrogatePair Of(char32_t point) {
    const char32_t offset = point - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)),
            static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
  }
  char32_t Point() const { return 0x10000 + ((high - 0xD800u) << 10) + (low - 0xDC00u); }
};

// Writes the UTF-8 bytes of point, one to four, from out on; returns the end of what it wrote.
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

// Writes the units of point, one or a pair, from out on; returns the end of what it wrote.
char16_t* WriteUnits(char32_t point, char16_t* out) {
  if (point < 0x10000) {
    *out++ = static_cast<char16_t>(point);
    return out;
  }
  const SurrogatePair pair = SurrogatePair::Of(point);
  *out++ = pair.high;
  *out++ = pair.low;
  return out;
}

// One decoding step: the code point of the bytes from bytes[k] on, and how many bytes it takes.
// A byte that starts no sequence (a cut one, an overlong form or a point past U+10FFFF) is U+FFFD
// on its own.
struct Step {
  char32_t point;
  std::size_t length;

  // Whether the step is a byte that forms no sequence, which decodes to U+FFFD.
  bool IsReplacedByte() const { return length == 1 && point == Replacement; }
};

// How a step reads the three bytes of a surrogate's code point (ED A0 80 to ED BF BF).
enum class Surrogates {
  Accepted,  // as that unit: the form AppendUtf8 writes for a lone surrogate, which UTF-16 allows
  Refused,   // as bytes that form no sequence, as UTF-8 has them: bytes from outside the layer
};

// Inlined into each decoder: it runs once per character that is not ASCII.
template <Surrogates surrogates = Surrogates::Accepted>
[[gnu::always_inline]] inline Step DecodeStep(std::string_view bytes, std::size_t k) {
  const auto lead = static_cast<unsigned char>(bytes[k]);
  constexpr Step ReplacedByte{Replacement, 1};
  std::size_t length;
  char32_t point;
  char32_t smallest;
  if (lead < 0x80) {
    return {lead, 1};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u, smallest = 0x10000;
  } else {
    return ReplacedByte;
  }
  if (bytes.size() - k < length) return ReplacedByte;
  for (std::size_t n = 1; n < length; ++n) {
    const auto next = static_cast<unsigned char>(bytes[k + n]);
    if (!IsContinuation(next)) return ReplacedByte;
    point = point << 6 | (next & 0x3Fu);
  }
  if (point < smallest || point > 0x10FFFF) return ReplacedByte;
  if constexpr (surrogates == Surrogates::Refused) {
    if (IsHighSurrogate(point) || IsLowSurrogate(point)) return ReplacedByte;
  }
  return {point, length};
}

// Decodes bytes from the start: calls ascii(run) with the ASCII bytes, eight or fewer at a time,
// and other(step, k) with each other step, at k; other returns the bytes it has taken, its step's
// length or more.
template <Surrogates surrogates = Surrogates::Accepted, class Ascii, class Other>
void DecodeSteps(std::string_view bytes, Ascii ascii, Other other) {
  constexpr std::size_t WordBytes = sizeof(std::uint64_t);
  for (std::size_t k = 0; k < bytes.size();) {
    // Eight ASCII bytes at a time: most text is ASCII, and this runs over every byte of a whole
    // text, a list's or an editor's.
    for (std::uint64_t word; k + WordBytes <= bytes.size(); k += WordBytes) {
      std::memcpy(&word, bytes.data() + k, sizeof word);
      if ((word & 0x8080808080808080u) != 0) break;
      ascii(std::string_view(bytes.data() + k, WordBytes));
    }
    // Then fewer than eight, up to the next other byte or the end.
    const std::size_t run = k;
    while (k < bytes.size() && static_cast<unsigned char>(bytes[k]) < 0x80) ++k;
    ascii(std::string_view(bytes.data() + run, k - run));
    if (k == bytes.size()) break;
    k += other(DecodeStep<surrogates>(bytes, k), k);
  }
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
      out = WriteCodePoint(SurrogatePair{text[k], text[k + 1]}.Point(), out);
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
  DecodeSteps(
      bytes,
      [&out](std::string_view ascii) {
        for (const char byte : ascii) *out++ = static_cast<unsigned char>(byte);
      },
      [&out](Step step, std::size_t) {
        out = WriteUnits(step.point, out);
        return step.length;
      });
  return out;
}

UnicodeString DecodedText(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  auto* units = reinterpret_cast<char16_t*>(text.data());
  text.truncate(DecodeUtf8(bytes, units) - units);
  return UnicodeString(std::move(text));
}

Utf8Character Utf8CharacterAt(std::string_view bytes, std::size_t k) {
  const Step step = DecodeStep(bytes, k);
  return {step.point, step.length};
}

std::size_t Utf16Length(std::string_view bytes) {
  std::size_t units = 0;
  DecodeSteps(
      bytes, [&units](std::string_view run) { units += run.size(); },
      [&units](Step step, std::size_t) {
        units += step.point < 0x10000 ? 1 : 2;
        return step.length;
      });
  return units;
}

void AppendCanonicalUtf8(std::string_view bytes, std::string& out) {
  constexpr std::string_view EncodedReplacement = "\xEF\xBF\xBD";
  std::size_t kept = 0;  // the bytes before kept are in out
  DecodeSteps<Surrogates::Refused>(
      bytes, [](std::string_view) {},
      [&](Step step, std::size_t k) {
        if (step.IsReplacedByte()) {
          out.append(bytes.substr(kept, k - kept));
          out.append(EncodedReplacement);
          kept = k + 1;
        }
        return step.length;
      });
  out.append(bytes.substr(kept));
}

char16_t Utf16Units::Next() {
  if (low_ != 0) return std::exchange(low_, 0);
  const Step step = DecodeStep(bytes_, next_);
  next_ += step.length;
  if (step.point < 0x10000) return static_cast<char16_t>(step.point);
  const SurrogatePair pair = SurrogatePair::Of(step.point);
  low_ = pair.low;
  return pair.high;
}
