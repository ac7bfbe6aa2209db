// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "vcl/text/LineBreaks.h"
#include "vcl/text/LineHalves.h"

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

// The bytes one line of a value takes at most: its digits and the line feed.
constexpr std::size_t MaxNumberLineChars = MaxNumberChars + 1;

// Writes the number of each line of text to out on, converted to T; out has room for them all.
template <class T>
void WriteNumbers(std::string_view text, T* out) {
  text_lines::ForEachLine(
      text, [&out](std::string_view line) { *out++ = static_cast<T>(ParseNumber(line)); });
}

// Writes each value as FormatNumber does, followed by a line feed, from out on, and returns the
// end of what it wrote: at most values.size() * MaxNumberLineChars further.
template <class T>
char* FormatNumberLines(std::span<const T> values, char* out) {
  for (T value : values) {
    out = FormatNumber(value, out);  // as printf's %i and %hd write them
    *out++ = '\n';
  }
  return out;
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

template <class T>
void AppendNumbers(std::string_view text, std::vector<T>& values) {
  text_lines::ForEachLine(text, [&values](std::string_view line) {
    values.push_back(static_cast<T>(ParseNumber(line)));
  });
}

template <class T>
void AppendNumbersOnTwoThreads(std::string_view text, std::vector<T>& values) {
  const LineHalves halves = HalvesOf(text);
  const std::size_t start = values.size();
  values.resize(start + halves.firstLines + halves.secondLines);
  T* const first = values.data() + start;
  RunOnEachHalf(
      halves, [first](const LineHalf& half) { WriteNumbers(half.lines, first + half.firstLine); });
}

char* FormatNumber(int value, char* out) {
  return std::to_chars(out, out + MaxNumberChars, value).ptr;
}

template <class T>
std::size_t NumberLinesSize(std::span<const T> values) {
  std::size_t size = 0;
  char digits[MaxNumberChars];
  for (T value : values) size += static_cast<std::size_t>(FormatNumber(value, digits) - digits) + 1;
  return size;
}

template <class T>
void PutNumberLines(std::span<const T> values, std::size_t pieceBytes,
                    const std::function<void(std::string_view piece)>& put) {
  const std::size_t valuesPerPiece = std::max<std::size_t>(1, pieceBytes / MaxNumberLineChars);
  std::string piece(valuesPerPiece * MaxNumberLineChars, '\0');
  for (std::size_t first = 0; first < values.size(); first += valuesPerPiece) {
    const auto some = values.subspan(first, std::min(valuesPerPiece, values.size() - first));
    const char* end = FormatNumberLines(some, piece.data());
    put(std::string_view(piece.data(), static_cast<std::size_t>(end - piece.data())));
  }
}

// The memo's two kinds of numbers.
template void AppendNumbers(std::string_view, std::vector<int>&);
template void AppendNumbers(std::string_view, std::vector<short>&);
template void AppendNumbersOnTwoThreads(std::string_view, std::vector<int>&);
template void AppendNumbersOnTwoThreads(std::string_view, std::vector<short>&);
template std::size_t NumberLinesSize(std::span<const int>);
template std::size_t NumberLinesSize(std::span<const short>);
template void PutNumberLines(std::span<const int>, std::size_t,
                             const std::function<void(std::string_view)>&);
template void PutNumberLines(std::span<const short>, std::size_t,
                             const std::function<void(std::string_view)>&);
