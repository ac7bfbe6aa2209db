// SPDX-License-Identifier: GPL-3.0-or-later
// The memo's numbers as text: read as the C library's atol reads a line, written as printf's %i
// and %hd write a value. Standard library only, so the fuzz target takes it without the window.
#pragma once

#include <cstddef>
#include <string_view>

// A number read as the C library's atol reads it: leading whitespace (codes 9 to 13 and 32), one
// optional sign, then decimal digits up to the first other character, accumulated with 32-bit
// wrap-around; no digits give 0.
int ParseNumber(std::string_view text);
// The same rule on UTF-16 text: only ASCII characters take part, so a line gives the same number
// as its UTF-8 form does.
int ParseNumber(std::u16string_view text);
// The same rule on NUL-terminated text, which ends at its first NUL as the C library's does.
int ParseNumber(const char* text);

// The longest decimal text of a value: "-2147483648".
inline constexpr std::size_t MaxNumberChars = 11;
// Writes value in plain decimal from out on (a minus sign when negative, no leading zeros or
// blanks, no grouping) and returns the end of what it wrote, at most MaxNumberChars further.
char* FormatNumber(int value, char* out);
