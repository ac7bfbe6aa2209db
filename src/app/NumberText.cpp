// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberText.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// The number at the start of the characters [c, end), read as ParseNumber describes. Only ASCII
// characters take part, so narrow text and UTF-16 text give the same number.
template <class Char>
int ParseDigits(const Char* c, const Char* end) {
  while (c != end && (*c == ' ' || (*c >= '\t' && *c <= '\r'))) ++c;
  const bool negative = c != end && *c == '-';
  if (c != end && (*c == '-' || *c == '+')) ++c;
  std::uint32_t value = 0;  // unsigned: wrap-around is defined
  for (; c != end && *c >= '0' && *c <= '9'; ++c) {
    value = value * 10u + static_cast<std::uint32_t>(*c - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);  // two's complement since C++20
}

}  // namespace

int ParseNumber(std::string_view text) {
  return ParseDigits(text.data(), text.data() + text.size());
}

int ParseNumber(std::u16string_view text) {
  return ParseDigits(text.data(), text.data() + text.size());
}

int ParseNumber(const char* text) {
  return ParseDigits(text, text + std::strlen(text));
}

char* FormatNumber(int value, char* out) {
  return std::to_chars(out, out + MaxNumberChars, value).ptr;
}
