// SPDX-License-Identifier: GPL-3.0-or-later
// Lines as an editor may hold them, bytes that form no UTF-8 sequence among them, and the check
// that a sort of them is one: for the list's sort and the window's "Strings排序" alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/Utf8Reference.h"

namespace bytes_lines {

// count lines, each followed by LF, of pieces drawn with seed: characters around the places where
// UTF-16 order and byte order part, and bytes that form no sequence (a surrogate's three alone or
// as a pair, overlong forms, a point past U+10FFFF, cut sequences, stray bytes). Many lines share a
// prefix longer than a sort key, so that the comparison past the keys is met too.
inline std::string RandomText(int count, unsigned seed) {
  static constexpr std::string_view Pieces[] = {
      "a",
      "b",
      "\xC3\xA9",
      "\xE6\x8E\x92",
      "\xF0\x9F\x98\x80",
      "\xEE\x80\x80",
      "\xEF\xBF\xBD",
      "\xEF\xBF\xBF",  // valid: U+E000, U+FFFD, U+FFFF
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xED\xA0\xBD\xED\xB8\x80",  // surrogates' bytes
      "\xC0\xAF",
      "\xE0\x80\x80",
      "\xF0\x8F\xBF\xBF",  // overlong
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xE6\x8E",
      "\xF0\x9F\x98",
      "\xC3",  // cut
      "\x80",
      "\xBF",
      "\xFF",  // stray
  };
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(Pieces) - 1);
  std::uniform_int_distribution<int> length(0, 4);
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (random() % 2 == 0) text += "abcdefghij";
    for (int n = length(random); n > 0; --n) text += Pieces[piece(random)];
    text += '\n';
  }
  return text;
}

// sorted must be the lines of given, byte for byte, each as often as there, in the order of the
// units the reference reads them as.
inline void ExpectSortedPermutation(std::vector<std::string> given,
                                    const std::vector<std::string>& sorted) {
  ASSERT_EQ(sorted.size(), given.size());
  for (std::size_t k = 1; k < sorted.size(); ++k) {
    ASSERT_LE(utf8_reference::Units(sorted[k - 1]), utf8_reference::Units(sorted[k]))
        << "line " << k;
  }
  std::vector<std::string> out = sorted;
  std::sort(given.begin(), given.end());
  std::sort(out.begin(), out.end());
  EXPECT_TRUE(out == given) << "the lines are not those given, byte for byte";
}

}  // namespace bytes_lines
