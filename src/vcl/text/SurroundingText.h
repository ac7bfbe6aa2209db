// SPDX-License-Identifier: GPL-3.0-or-later
// What an input method is told of an editor's text around the caret: a bounded span of the
// caret's line, decoded from the editor's UTF-8 bytes, with positions relative to that span. The
// cost is the span's, never the text's: an input method asks at every focus change and after
// every paste, and a text without blank lines was once answered whole.
#pragma once

#include <QString>
#include <QVariant>
#include <Qt>
#include <cstddef>
#include <optional>
#include <string_view>

// How far the span reaches on either side of the caret, in UTF-16 units: a few hundred, more
// than input methods use (they look at the words next to the caret) and little to decode.
inline constexpr std::size_t SurroundingReach = 256;

// The bytes either side of the caret that the answers for reach read at most: a caller may pass
// only these of a long text (caret and anchor then counted from the first of them), and gets the
// same answers as for the whole text. A unit takes at most 3 bytes; a step looks back 4.
constexpr std::size_t SurroundingWindowBytes(std::size_t reach = SurroundingReach) {
  return 3 * reach + 8;
}

// Bytes [begin, end) of a text.
struct TByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The caret's line around caret (an offset into text, at a character's start), cut to at most
// reach UTF-16 units either side. The cut falls between whole characters: never inside a UTF-8
// sequence, nor between the two halves of a surrogate pair. Breaks (CR, LF) end the line.
TByteRange SurroundingSpan(std::string_view text, std::size_t caret,
                           std::size_t reach = SurroundingReach);
// The bytes just before caret, and just after it, up to reach UTF-16 units, cut as
// SurroundingSpan cuts but across breaks: empty only at the text's start, or its end.
TByteRange TextBeforeCaret(std::string_view text, std::size_t caret,
                           std::size_t reach = SurroundingReach);
TByteRange TextAfterCaret(std::string_view text, std::size_t caret,
                          std::size_t reach = SurroundingReach);

// The answer to query about text with its caret and anchor (byte offsets at characters' starts):
// the surrounding text, the cursor's and the anchor's positions in it (an anchor outside the span
// at the span's edge), the selected part of it, and the text before and after the caret; nothing
// for any other query. Positions count the UTF-16 units of the span's decoded text.
std::optional<QVariant> SurroundingAnswer(Qt::InputMethodQuery query, std::string_view text,
                                          std::size_t caret, std::size_t anchor,
                                          std::size_t reach = SurroundingReach);
