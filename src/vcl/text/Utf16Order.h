// SPDX-License-Identifier: GPL-3.0-or-later
// The order of texts by their UTF-16 code units, read from the canonical UTF-8 bytes a string list
// keeps (see Utf8.h), and prefix keys in that order: a list sorts as UTF-16 units compare without
// decoding its texts.
#pragma once

#include <cstdint>
#include <string_view>

// For canonical bytes a and b: -1, 0 or 1 as the units of a sort before, with or after those of
// b, unsigned 16-bit units compared in turn and a text that ends first being smaller. Reads no
// byte beyond the first difference unless a surrogate decides; allocates nothing.
int CompareAsUtf16(std::string_view a, std::string_view b);

// For canonical bytes: the first eight bytes of their CESU-8 form (each UTF-16 unit encoded on
// its own, so that byte order is unit order), the first in the highest bits, missing bytes as
// zeros. Where the keys of two texts differ, they order the texts as CompareAsUtf16 does.
std::uint64_t Utf16OrderKey(std::string_view canonical);
