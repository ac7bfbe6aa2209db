// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressText.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

// The columns that count and the position take at the least.
constexpr int ProgressColumns = 6;

// Writes value's decimal digits at out, right-aligned in width columns, and returns the end.
char16_t* WriteNumber(char16_t* out, int value, int width) {
  char digits[std::numeric_limits<int>::digits10 + 2];  // and a sign
  const auto end = std::to_chars(digits, std::end(digits), value).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int k = length; k < width; ++k) *out++ = u' ';
  return std::copy(digits, end, out);
}

}  // namespace

// Made straight as UTF-16, without printf's parsing or a narrow copy: a sort of ten million
// elements shows some 55,000 of them.
UnicodeString ProgressText(int phase, int count, int i) {
  char16_t text[3 * (std::numeric_limits<int>::digits10 + 2) + 2];
  char16_t* out = WriteNumber(text, phase, 0);
  *out++ = u':';
  out = WriteNumber(out, count, ProgressColumns);
  *out++ = u' ';
  out = WriteNumber(out, i, ProgressColumns);
  return UnicodeString(std::u16string_view(text, static_cast<std::size_t>(out - text)));
}
