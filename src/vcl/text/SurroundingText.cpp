// SPDX-License-Identifier: GPL-3.0-or-later
#include "SurroundingText.h"

#include <algorithm>

#include "Utf8.h"

namespace {

constexpr std::size_t LongestSequence = 4;

bool IsBreak(char byte) {
  return byte == '\n' || byte == '\r';
}

// A surrogate written as its three bytes, as the editor keeps a unit without its partner.
bool IsHighSurrogate(const Utf8Character& c) {
  return c.length == 3 && c.point >= 0xD800 && c.point <= 0xDBFF;
}
bool IsLowSurrogate(const Utf8Character& c) {
  return c.length == 3 && c.point >= 0xDC00 && c.point <= 0xDFFF;
}

// One step of a walk from a position: the bytes taken and the UTF-16 units they decode to.
struct Step {
  std::size_t bytes;
  std::size_t units;
};

std::size_t UnitsOf(const Utf8Character& c) {
  return c.length == LongestSequence ? 2 : 1;
}

// The character that ends at end (0 < end): the longest whole sequence that ends there, or the
// byte before end when none does, as the decoder reads bytes that form no sequence one by one.
Utf8Character CharacterBefore(std::string_view text, std::size_t end) {
  for (std::size_t length = std::min(LongestSequence, end); length > 1; --length) {
    const Utf8Character c = Utf8CharacterAt(text, end - length);
    if (c.length == length) return c;
  }
  return Utf8CharacterAt(text, end - 1);
}

// The step back from end (0 < end): one character, or a surrogate pair written as two halves.
Step StepBack(std::string_view text, std::size_t end) {
  const Utf8Character last = CharacterBefore(text, end);
  if (IsLowSurrogate(last) && end >= 2 * last.length &&
      IsHighSurrogate(CharacterBefore(text, end - last.length))) {
    return {2 * last.length, 2};
  }
  return {last.length, UnitsOf(last)};
}

// The step forward from start (start < text.size()), as StepBack takes it.
Step StepForward(std::string_view text, std::size_t start) {
  const Utf8Character first = Utf8CharacterAt(text, start);
  const std::size_t next = start + first.length;
  if (IsHighSurrogate(first) && next < text.size() && IsLowSurrogate(Utf8CharacterAt(text, next))) {
    return {2 * first.length, 2};
  }
  return {first.length, UnitsOf(first)};
}

// How far back from caret whole steps reach within reach units, stopping after a break when
// stopAtBreak.
std::size_t ReachBack(std::string_view text, std::size_t caret, std::size_t reach,
                      bool stopAtBreak) {
  std::size_t at = caret;
  for (std::size_t units = 0; at > 0;) {
    if (stopAtBreak && IsBreak(text[at - 1])) break;
    const Step step = StepBack(text, at);
    if (units + step.units > reach) break;
    units += step.units;
    at -= step.bytes;
  }
  return at;
}

std::size_t ReachForward(std::string_view text, std::size_t caret, std::size_t reach,
                         bool stopAtBreak) {
  std::size_t at = caret;
  for (std::size_t units = 0; at < text.size();) {
    if (stopAtBreak && IsBreak(text[at])) break;
    const Step step = StepForward(text, at);
    if (units + step.units > reach) break;
    units += step.units;
    at += step.bytes;
  }
  return at;
}

QString Decoded(std::string_view text, std::size_t begin, std::size_t end) {
  return DecodedText(text.substr(begin, end - begin)).ToQString();
}

// The UTF-16 units from the span's start to position, which is clamped into the span.
int UnitsInto(std::string_view text, TByteRange span, std::size_t position) {
  const std::size_t end = std::clamp(position, span.begin, span.end);
  return static_cast<int>(Utf16Length(text.substr(span.begin, end - span.begin)));
}

}  // namespace

TByteRange SurroundingSpan(std::string_view text, std::size_t caret, std::size_t reach) {
  return {ReachBack(text, caret, reach, true), ReachForward(text, caret, reach, true)};
}

TByteRange TextBeforeCaret(std::string_view text, std::size_t caret, std::size_t reach) {
  return {ReachBack(text, caret, reach, false), caret};
}

TByteRange TextAfterCaret(std::string_view text, std::size_t caret, std::size_t reach) {
  return {caret, ReachForward(text, caret, reach, false)};
}

std::optional<QVariant> SurroundingAnswer(Qt::InputMethodQuery query, std::string_view text,
                                          std::size_t caret, std::size_t anchor,
                                          std::size_t reach) {
  caret = std::min(caret, text.size());
  switch (query) {
    case Qt::ImSurroundingText: {
      const TByteRange span = SurroundingSpan(text, caret, reach);
      return Decoded(text, span.begin, span.end);
    }
    case Qt::ImCursorPosition:
      return UnitsInto(text, SurroundingSpan(text, caret, reach), caret);
    case Qt::ImAnchorPosition:
      return UnitsInto(text, SurroundingSpan(text, caret, reach), anchor);
    case Qt::ImCurrentSelection: {
      const TByteRange span = SurroundingSpan(text, caret, reach);
      const std::size_t from = std::clamp(std::min(caret, anchor), span.begin, span.end);
      const std::size_t to = std::clamp(std::max(caret, anchor), span.begin, span.end);
      return Decoded(text, from, to);
    }
    case Qt::ImTextBeforeCursor: {
      const TByteRange before = TextBeforeCaret(text, caret, reach);
      return Decoded(text, before.begin, before.end);
    }
    case Qt::ImTextAfterCursor: {
      const TByteRange after = TextAfterCaret(text, caret, reach);
      return Decoded(text, after.begin, after.end);
    }
    default:
      return std::nullopt;
  }
}
