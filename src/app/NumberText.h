// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's numbers as text: read as the C library's atol reads a line, written as printf's %i
// and %hd write a value, one number a line. Standard library only (with the layer's line
// splitter, itself on the standard library alone), so the fuzz target takes it without the window.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// A number read as the C library's atol reads it: leading whitespace (codes 9 to 13 and 32), one
// optional sign, then decimal digits up to the first other character, accumulated with 32-bit
// wrap-around; no digits give 0.
int ParseNumber(std::string_view text);
// The same rule on UTF-16 text: only ASCII characters take part, so a line gives the same number
// as its UTF-8 form does.
int ParseNumber(std::u16string_view text);
// The same rule on NUL-terminated text, which ends at its first NUL as the C library's does.
int ParseNumber(const char* text);

// Appends the number of each line of text (split as text_lines::ForEachLine splits it), read by
// ParseNumber and converted to T, int or short, with wrap-around: 40000 becomes -25536.
template <class T>
void AppendNumbers(std::string_view text, std::vector<T>& values);
// The same numbers, half of the lines read on each of two threads: for texts of many megabytes.
template <class T>
void AppendNumbersOnTwoThreads(std::string_view text, std::vector<T>& values);

// The longest decimal text of a value: "-2147483648".
inline constexpr std::size_t MaxNumberChars = 11;
// Writes value in plain decimal from out on (a minus sign when negative, no leading zeros or
// blanks, no grouping) and returns the end of what it wrote, at most MaxNumberChars further.
char* FormatNumber(int value, char* out);

// The bytes of the values' lines: each value as FormatNumber writes it, followed by a line feed.
template <class T>
std::size_t NumberLinesSize(std::span<const T> values);
// Calls put with the values' lines in order, pieces of whole lines of at most about pieceBytes
// (at least one line each); joined, the pieces are NumberLinesSize(values) bytes. A piece is only
// valid during its call.
template <class T>
void PutNumberLines(std::span<const T> values, std::size_t pieceBytes,
                    const std::function<void(std::string_view piece)>& put);
