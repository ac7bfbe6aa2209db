// SPDX-License-Identifier: GPL-3.0-or-later
// ParseNumber, which reads the memo's lines as numbers, and FormatNumber, which writes them back,
// against a reference written from the rule: skip bytes 9 to 13 and 32, take one optional '+' or
// '-', then decimal digits up to the first other byte, value * 10 + digit in 32-bit
// two's-complement wrap-around; '-' negates with wrap-around; no digits give 0. FormatNumber, which writes them back, against printf's %i.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/NumberText.h"

namespace {

constexpr std::int64_t Modulus = std::int64_t{1} << 32;

bool IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The rule with arithmetic modulo 2^32 in 64 bits; a NUL byte ends the digits like any other.
std::int32_t ReferenceNumber(const std::string& text) {
  std::size_t k = 0;
  while (k < text.size() && IsBlank(text[k])) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  std::int64_t value = 0;  // in 0 ... 2^32 - 1
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
    value = (value * 10 + (text[k] - '0')) % Modulus;
  }
  if (negative) value = (Modulus - value) % Modulus;
  return static_cast<std::int32_t>(value >= Modulus / 2 ? value - Modulus : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(bytes), size);
  const int parsed = ParseNumber(text.c_str());  // as atol reads it, up to the first NUL
  const std::int32_t expected = ReferenceNumber(text);
  if (parsed != expected) std::fprintf(stderr, "parsed %d, expected %d\n", parsed, expected);
  Require(parsed == expected, "ParseNumber agrees with the reference");
  // The memo's lines are parsed from its UTF-8 bytes in place, by the same rule.
  Require(ParseNumber(std::string_view(text)) == expected,
          "ParseNumber of the bytes agrees with the reference");
  // Written back as printf's %i writes it.
  char written[MaxNumberChars];
  char printed[MaxNumberChars + 1];
  const std::string_view formatted(
      written, static_cast<std::size_t>(FormatNumber(parsed, written) - written));
  std::snprintf(printed, sizeof printed, "%i", parsed);
  Require(formatted == printed, "FormatNumber writes what printf writes");
  return 0;
}
