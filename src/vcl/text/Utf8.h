// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-16 to UTF-8 and back, for editors that keep their text as UTF-8 bytes.
//
// Any UTF-16 text survives the round trip: a surrogate without its partner (which UTF-8 cannot
// express) is written as the three bytes its code point would take, as WTF-8 does, and read back
// as that unit. Bytes that form no sequence read as U+FFFD, one for each byte. A string list
// reads bytes from outside the layer as UTF-8 proper instead (AppendCanonicalUtf8), a surrogate's
// three bytes among those that form no sequence.
#pragma once

#include <string>
#include <string_view>

#include "vcl/UnicodeString.h"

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

// One character of UTF-8 bytes as DecodeUtf8 reads it: its code point (U+FFFD for a byte that
// forms no sequence, which is a character of its own) and the bytes it takes, 1 to 4.
struct Utf8Character {
  char32_t point;
  std::size_t length;
};
// The character that starts at bytes[k]; k < bytes.size().
Utf8Character Utf8CharacterAt(std::string_view bytes, std::size_t k);

// The number of UTF-16 code units that bytes decode to, without decoding them.
std::size_t Utf16Length(std::string_view bytes);

// The canonical form of bytes from outside the layer (an editor's, any bytes), read as UTF-8
// proper: each byte that forms no UTF-8 sequence becomes U+FFFD (EF BF BD), a byte of a
// surrogate's three included, as UTF-8 has no surrogates; everything else stays. Appends that form
// of bytes to out: exactly bytes.size() bytes when every byte formed a sequence, more otherwise.
// It is what AppendUtf8 writes for the units it reads as, so that DecodeUtf8 reads it back so, and
// in it bytes and units map one to one.
void AppendCanonicalUtf8(std::string_view bytes, std::string& out);

// The UTF-16 units of UTF-8 bytes, one at a time, as DecodeUtf8 writes them: for a reader that
// may stop at any unit.
class Utf16Units {
 public:
  explicit Utf16Units(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return next_ == bytes_.size() && low_ == 0; }
  // The next unit; only while !AtEnd().
  char16_t Next();

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
  char16_t low_ = 0;  // the second unit of a pair, still to come; never 0 when it is one
};
