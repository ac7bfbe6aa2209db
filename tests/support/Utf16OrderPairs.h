// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs of texts, as UTF-8 bytes, in the order of their UTF-16 code units: the one table that the
// string list's comparison, the engine's string comparator and the window's "Strings排序" are each
// held to. Most pairs order differently under code-point or plain UTF-8 byte order, hold bytes
// that form no sequence, or differ just before or after the first eight bytes, which the sort
// keys hold. Standard library only.
#pragma once

#include <string_view>
#include <vector>

namespace utf16_order {

struct Pair {
  const char* name;
  std::string_view a;
  std::string_view b;
  int sign;  // of a against b: -1 when a sorts first
};

inline std::vector<Pair> Pairs() {
  using namespace std::string_view_literals;
  return {
      // Plain text.
      {"EmptyBelowAnything", "", "a", -1},
      {"DigitBelowCapital", "1", "A", -1},
      {"CapitalBelowSmall", "Z", "a", -1},
      {"PrefixBelowLonger", "ab", "abc", -1},
      {"LatinBelowCjk", "\u00E9", "\u6392", -1},
      {"UnitsDifferInBothBytesInOppositeWays", "abcd\u00FFzz", "abcd\u0100aa", -1},
      {"HighUnitsInOrder", "\u7FFF", "\u8000", -1},
      {"HighestUnitAboveHighUnit", "\u8000", "\uFFFF", -1},
      // Supplementary characters, surrogate pairs in UTF-16, below U+E000 to U+FFFF.
      {"PairBelowPrivateUse", "\U00010000", "\uE000", -1},
      {"LastPairBelowLastBmpCharacter", "\U0010FFFF", "\uFFFF", -1},
      {"PairAboveCjk", "\U0001F600", "\u6392", 1},
      {"PairBelowReplacementCharacter", "\U0001F600", "\uFFFD", -1},
      {"ReplacementBelowLastBmpCharacter", "\uFFFD", "\uFFFF", -1},
      {"ReplacementAbovePrivateUse", "\uFFFD", "\uE000", 1},
      {"PairBelowReplacementAfterAPrefix", "abcd\U0001F600", "abcd\uFFFD", -1},
      // Lone surrogates, as the layer writes them: three bytes each.
      {"LoneLowSurrogateAbovePair", "\xED\xB0\x80", "\U0001F600", 1},
      {"LoneHighSurrogateBelowALargerPair", "\xED\xA0\x80", "\U0001F600", -1},
      {"LoneHighSurrogateAboveASmallerPair", "\xED\xAF\xBF", "\U0001F600", 1},
      {"LoneHighThenPrivateUseAboveItsPair", "\xED\xA0\xBD\uE000", "\U0001F600", 1},
      {"LoneHighThenAsciiBelowItsPair",
       "\xED\xA0\xBD"
       "a",
       "\U0001F600", -1},
      {"LoneHighAtTheEndBelowItsPair", "\xED\xA0\xBD", "\U0001F600", -1},
      {"LoneHighThenPairBelowThatPair", "\xED\xA0\xBD\U0001F600", "\U0001F600", -1},
      {"SurrogatesInThreeBytesEachAreThePair", "\xED\xA0\xBD\xED\xB8\x80", "\U0001F600", 0},
      // Bytes that form no sequence: U+FFFD each.
      {"InvalidByteIsReplacement", "\xFF", "\uFFFD", 0},
      {"InvalidByteAboveFFFC", "\x80", "\uFFFC", 1},
      {"CutSequenceIsAReplacementPerByte", "\xE6\x8E", "\uFFFD\uFFFD", 0},
      // NULs are units like any other, and a text that ends first sorts first.
      {"TextThatEndsFirstBelowNul", "a", "a\0"sv, -1},
      {"NulBelowOne", "a\0"sv, "a\x01", -1},
      {"NulThenDifferentUnit", "a\0b"sv, "a\0c"sv, -1},
      {"NulsBelowOne", "\0\0\0\0"sv, "\x01", -1},
      // Around the eight bytes of a sort key: zero padding is no NUL.
      {"ThreeBytesThenNul", "ab\0"sv, "ab\0\0"sv, -1},
      {"FourBytesThenNul", "abc\0"sv, "abc\0\0"sv, -1},
      {"EightBytesThenNul", "abcdefgh", "abcdefgh\0"sv, -1},
      {"ThreeAndFourBytes", "abc", "abcd", -1},
      {"FourAndFiveBytes", "abcd", "abcde", -1},
      {"FifthByteDecides", "abcde", "abcdf", -1},
      {"HighestUnitThenLonger", "\uFFFFbcd", "\uFFFFbcde", -1},
      {"EighthByteDecides", "abcdefg\u8000", "abcdefg\uFFFF", -1},
      {"ElevenBytesLastDecides", "abcdefghijk", "abcdefghijl", -1},
  };
}

}  // namespace utf16_order
