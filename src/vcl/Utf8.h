// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-16 to UTF-8 and back, for editors that keep their text as UTF-8 bytes.
//
// Any UTF-16 text survives the round trip: a surrogate without its partner (which UTF-8 cannot
// express) is written as the three bytes its code point would take, as WTF-8 does, and read back
// as that unit. Bytes that form no sequence read as U+FFFD, one for each byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UnicodeString.h"

// The number of bytes text encodes to.
std::size_t Utf8Length(std::u16string_view text);
// Writes text, encoded, from out on, and returns the end of what it wrote: Utf8Length(text)
// bytes.
char* EncodeUtf8(std::u16string_view text, char* out);
// Appends text, encoded, to out.
void AppendUtf8(std::u16string_view text, std::string& out);
// Writes bytes, decoded, from out on, and returns the end of what it wrote: never more units
// than bytes.
char16_t* DecodeUtf8(std::string_view bytes, char16_t* out);

// bytes, decoded, as a whole text.
UnicodeString DecodedText(std::string_view bytes);

// The number of UTF-16 code units that bytes decode to, without decoding them.
std::size_t Utf16Length(std::string_view bytes);

// The canonical form: the bytes that AppendUtf8 writes for the units that bytes decode to. Each
// byte that forms no sequence becomes U+FFFD (EF BF BD), a high surrogate's three bytes followed
// by a low surrogate's become the four bytes of the pair's code point, everything else stays.
// Appends that form of bytes to out. In the canonical form, bytes and units map one to one.
void AppendCanonicalUtf8(std::string_view bytes, std::string& out);

// For canonical bytes a and b: -1, 0 or 1 as the units of a sort before, with or after those of
// b, unsigned 16-bit units compared in turn and a text that ends first being smaller. Reads no
// byte beyond the first difference unless a surrogate decides; allocates nothing.
int CompareAsUtf16(std::string_view a, std::string_view b);

// For canonical bytes: the first eight bytes of their CESU-8 form (each UTF-16 unit encoded on
// its own, so that byte order is unit order), the first in the highest bits, missing bytes as
// zeros. Where the keys of two texts differ, they order the texts as CompareAsUtf16 does.
std::uint64_t Utf16OrderKey(std::string_view canonical);
