// SPDX-License-Identifier: GPL-3.0-or-later
#include "Utf16Order.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Utf8.h"

namespace {

// -1, 0 or 1 as the units of a sort before, with or after those of b, decoded one by one.
int CompareUnits(std::string_view a, std::string_view b) {
  Utf16Units unitsA(a);
  Utf16Units unitsB(b);
  while (!unitsA.AtEnd() && !unitsB.AtEnd()) {
    const char16_t unitA = unitsA.Next();
    const char16_t unitB = unitsB.Next();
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
    for (Utf16Units units(canonical); filled < KeyBytes && !units.AtEnd();) {
      const char16_t unit = units.Next();
      char encoded[3];  // a unit on its own, a surrogate too, takes at most three bytes
      const char* const end = EncodeUtf8(std::u16string_view(&unit, 1), encoded);
      for (const char* c = encoded; c != end && filled < KeyBytes; ++c) {
        bytes[filled++] = static_cast<unsigned char>(*c);
      }
    }
  }
  std::uint64_t key = 0;
  for (const unsigned char byte : bytes) key = key << 8 | byte;
  return key;
}
