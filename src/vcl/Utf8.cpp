// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf8.h"

#include <algorithm>
#include <bit>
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

// The first position at or after k whose byte is not ASCII, or bytes.size().
std::size_t SkipAscii(std::string_view bytes, std::size_t k) {
  // Eight bytes at a time: most text is ASCII, and this runs over every byte a list takes in.
  for (std::uint64_t word; k + 8 <= bytes.size(); k += 8) {
    std::memcpy(&word, bytes.data() + k, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (k < bytes.size() && static_cast<unsigned char>(bytes[k]) < 0x80) ++k;
  return k;
}

// The UTF-16 units of bytes, one at a time, as DecodeUtf8 writes them.
class UnitReader {
 public:
  explicit UnitReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return next_ == bytes_.size() && low_ == 0; }

  // The next unit; only while !AtEnd().
  char32_t Next() {
    if (low_ != 0) return std::exchange(low_, 0);  // a low surrogate is never 0
    const Sequence sequence = SequenceAt(bytes_, next_);
    if (sequence.length == 0) {
      const auto byte = static_cast<unsigned char>(bytes_[next_++]);
      return byte < 0x80 ? byte : char32_t{Replacement};
    }
    next_ += sequence.length;
    if (sequence.point < 0x10000) return sequence.point;
    const char32_t offset = sequence.point - 0x10000;
    low_ = 0xDC00 + (offset & 0x3FF);
    return 0xD800 + (offset >> 10);
  }

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  char32_t low_ = 0;  // the second unit of a pair, still to come
};

// -1, 0 or 1 as the units of a sort before, with or after those of b, decoded one by one.
int CompareUnits(std::string_view a, std::string_view b) {
  UnitReader unitsA(a);
  UnitReader unitsB(b);
  while (!unitsA.AtEnd() && !unitsB.AtEnd()) {
    const char32_t unitA = unitsA.Next();
    const char32_t unitB = unitsB.Next();
    if (unitA != unitB) return unitA < unitB ? -1 : 1;
  }
  return static_cast<int>(!unitsA.AtEnd()) - static_cast<int>(!unitsB.AtEnd());
}

// Canonical texts a and b agree on their bytes before k and differ at k: their order. There, both
// bytes continue one sequence, or both start one, and the units of the bytes before k agree.
// UTF-16 sorts a four-byte sequence (a surrogate pair, D800 to DBFF first) below the three-byte
// sequences from ED A0 on (surrogates and U+E000 to U+FFFF), which byte order puts below it.
int OrderAtDifference(std::string_view a, std::string_view b, std::size_t k) {
  const auto byteA = static_cast<unsigned char>(a[k]);
  const auto byteB = static_cast<unsigned char>(b[k]);
  constexpr unsigned char FirstFourByteLead = 0xF0;
  constexpr unsigned char SurrogateOrPrivateLead = 0xED;  // the lowest lead that may sort so
  const bool fourA = byteA >= FirstFourByteLead;
  const bool fourB = byteB >= FirstFourByteLead;
  if (fourA == fourB || std::min(byteA, byteB) < SurrogateOrPrivateLead) {
    return byteA < byteB ? -1 : 1;
  }
  // A pair against a surrogate or U+E000 to U+FFFF: decided by the units, which a lone high
  // surrogate equal to the pair's first unit leaves to the units after it.
  return CompareUnits(a.substr(k), b.substr(k));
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

void AppendCanonicalUtf8(std::string_view bytes, std::string& out) {
  constexpr std::string_view EncodedReplacement = "\xEF\xBF\xBD";
  constexpr std::size_t SurrogateBytes = 3;
  std::size_t kept = 0;  // the bytes before kept are in out
  for (std::size_t k = SkipAscii(bytes, 0); k < bytes.size(); k = SkipAscii(bytes, k)) {
    const Sequence sequence = SequenceAt(bytes, k);
    if (sequence.length == 0) {
      out.append(bytes.substr(kept, k - kept));
      out.append(EncodedReplacement);
      kept = ++k;
      continue;
    }
    if (IsHighSurrogate(sequence.point) && k + SurrogateBytes < bytes.size()) {
      const Sequence next = SequenceAt(bytes, k + SurrogateBytes);
      if (IsLowSurrogate(next.point) && next.length == SurrogateBytes) {
        out.append(bytes.substr(kept, k - kept));
        char pair[4];
        WriteCodePoint(0x10000 + ((sequence.point - 0xD800) << 10) + (next.point - 0xDC00), pair);
        out.append(pair, sizeof pair);
        kept = k += 2 * SurrogateBytes;
        continue;
      }
    }
    k += sequence.length;
  }
  out.append(bytes.substr(kept));
}

int CompareAsUtf16(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t k = 0;
  for (; k + sizeof(std::uint64_t) <= common; k += sizeof(std::uint64_t)) {
    std::uint64_t wordA;
    std::uint64_t wordB;
    std::memcpy(&wordA, a.data() + k, sizeof wordA);
    std::memcpy(&wordB, b.data() + k, sizeof wordB);
    if (wordA != wordB) {
      const int firstBit = std::endian::native == std::endian::little
                               ? std::countr_zero(wordA ^ wordB)
                               : std::countl_zero(wordA ^ wordB);
      return OrderAtDifference(a, b, k + static_cast<std::size_t>(firstBit) / 8);
    }
  }
  for (; k < common; ++k) {
    if (a[k] != b[k]) return OrderAtDifference(a, b, k);
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

std::uint64_t Utf16OrderKey(std::string_view canonical) {
  constexpr std::size_t KeyBytes = sizeof(std::uint64_t);
  unsigned char bytes[KeyBytes] = {};
  const std::size_t prefix = std::min(canonical.size(), KeyBytes);
  std::memcpy(bytes, canonical.data(), prefix);
  // Up to the first four-byte sequence, CESU-8 is these very bytes.
  if (std::any_of(bytes, bytes + prefix, [](unsigned char byte) { return byte >= 0xF0; })) {
    std::fill(bytes, bytes + KeyBytes, 0);
    std::size_t filled = 0;
    for (UnitReader units(canonical); filled < KeyBytes && !units.AtEnd();) {
      char encoded[3];
      const char* const end = WriteCodePoint(units.Next(), encoded);
      for (const char* c = encoded; c != end && filled < KeyBytes; ++c) {
        bytes[filled++] = static_cast<unsigned char>(*c);
      }
    }
  }
  std::uint64_t key = 0;
  for (const unsigned char byte : bytes) key = key << 8 | byte;
  return key;
}
