// SPDX-License-Identifier: GPL-3.0-or-later
// Pairs of texts, as UTF-8 bytes, in the order of their UTF-16 code units: the one table that the
// string list's comparison, the engine's string comparator and the window's "Strings排序" are each
// held to. Most pairs order differently under code-point or plain UTF-8 byte order, hold bytes
// that form no sequence, or differ just before or after the first eight bytes, which the sort
// keys hold. A surrogate's three bytes are no UTF-8, and read as bytes that form no sequence;
// a lone surrogate given as UTF-16 has a table of its own. Standard library only.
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
      // A surrogate's three bytes form no UTF-8 sequence, a pair of them (CESU-8) neither: U+FFFD
      // for each byte, above a pair and U+E000 to U+FFFC, where the units they encode would not be.
      {"SurrogateBytesAreAReplacementEach", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", 0},
      {"SurrogateBytesAbovePrivateUse", "\xED\xA0\x80", "\uE000", 1},
      {"SurrogateBytesAboveAPair", "\xED\xA0\x80", "\U0001F600", 1},
      {"LowSurrogateBytesBelowLastBmpCharacter", "\xED\xBF\xBF", "\uFFFF", -1},
      {"SurrogateBytesThenAsciiAboveReplacements",
       "\xED\xA0\xBD"
       "a",
       "\uFFFD\uFFFD\uFFFD", 1},
      {"PairInSurrogateBytesIsSixReplacements", "\xED\xA0\xBD\xED\xB8\x80",
       "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 0},
      {"PairInSurrogateBytesAboveThatPair", "\xED\xA0\xBD\xED\xB8\x80", "\U0001F600", 1},
      // Overlong forms and code points past U+10FFFF: U+FFFD for each byte.
      {"OverlongSlashIsTwoReplacements", "\xC0\xAF", "\uFFFD\uFFFD", 0},
      {"OverlongSlashAboveSlash", "\xC0\xAF", "/", 1},
      {"OverlongNulIsThreeReplacements", "\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD", 0},
      {"OverlongBmpCharacterBelowLastBmpCharacter", "\xF0\x8F\xBF\xBF", "\uFFFF", -1},
      {"PastLastCodePointIsFourReplacements", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 0},
      // Bytes that form no sequence: U+FFFD each.
      {"InvalidByteIsReplacement", "\xFF", "\uFFFD", 0},
      {"InvalidByteAboveFFFC", "\x80", "\uFFFC", 1},
      {"CutSequenceIsAReplacementPerByte", "\xE6\x8E", "\uFFFD\uFFFD", 0},
      {"CutFourByteSequenceBeforeAscii",
       "\xF0\x9F\x98"
       "a",
       "\uFFFD\uFFFD\uFFFD"
       "a",
       0},
      {"CutFourByteSequenceAboveItsPair", "\xF0\x9F\x98", "\U0001F600", 1},
      {"ContinuationBytesAloneAboveCjk", "\x80\xBF", "\u6392", 1},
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

// Pairs of UTF-16 texts that hold a surrogate without its partner, which a list given UTF-16
// (Add, SetText) keeps as that unit, in the order of their code units.
struct UnitPair {
  const char* name;
  std::u16string_view a;
  std::u16string_view b;
  int sign;  // of a against b: -1 when a sorts first
};

inline std::vector<UnitPair> LoneSurrogatePairs() {
  using namespace std::string_view_literals;
  return {
      {"LoneHighSurrogateBelowPrivateUse", u"\xD800"sv, u"\uE000", -1},
      {"LoneLowSurrogateAbovePair", u"\xDC00"sv, u"\U0001F600", 1},
      {"LoneHighSurrogateBelowALargerPair", u"\xD800"sv, u"\U0001F600", -1},
      {"LoneHighSurrogateAboveASmallerPair", u"\xDBFF"sv, u"\U0001F600", 1},
      {"LoneHighThenPrivateUseAboveItsPair", u"\xD83D\uE000"sv, u"\U0001F600", 1},
      {"LoneHighThenAsciiBelowItsPair",
       u"\xD83D"
       u"a"sv,
       u"\U0001F600", -1},
      {"LoneHighAtTheEndBelowItsPair", u"\xD83D"sv, u"\U0001F600", -1},
      {"LoneHighThenPairBelowThatPair", u"\xD83D\U0001F600"sv, u"\U0001F600", -1},
      {"LoneHighBelowReplacement", u"\xDBFF"sv, u"\uFFFD", -1},
  };
}

}  // namespace utf16_order
