// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a text: where they break and how many breaks there are. A line ends at CR LF, a
// lone CR or a lone LF; a final break adds no empty line. The splitting and counting work on
// UTF-16 and UTF-8 alike, whose breaks are the same units. Standard library only.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_lines {

// Calls visit with each line of text, without its break.
template <class Char, class Visit>
void ForEachLine(std::basic_string_view<Char> text, Visit visit) {
  const Char* const end = text.data() + text.size();
  const Char* line = text.data();
  while (line != end) {
    const Char* lineEnd = line;
    // A plain loop: find_first_of would search the set of breaks anew at every character.
    while (lineEnd != end && *lineEnd != Char('\n') && *lineEnd != Char('\r')) ++lineEnd;
    visit(std::basic_string_view<Char>(line, static_cast<std::size_t>(lineEnd - line)));
    if (lineEnd == end) break;
    line = lineEnd + 1;
    if (*lineEnd == Char('\r') && line != end && *line == Char('\n')) ++line;  // CR LF: one break
  }
}

// Where text divides into two runs of whole lines near its middle: just after the first line break
// at or beyond the middle (a CR LF kept whole), or at the end when there is none. The lines of
// text are those before that position followed by those from it on, as ForEachLine splits them.
template <class Char>
std::size_t HalfwayBreak(std::basic_string_view<Char> text) {
  std::size_t at = text.size() / 2;
  while (at != text.size() && text[at] != Char('\n') && text[at] != Char('\r')) ++at;
  if (at == text.size()) return at;
  if (text[at] == Char('\r') && at + 1 != text.size() && text[at + 1] == Char('\n')) ++at;
  return at + 1;
}

// The line breaks of a text: how many, and how many of them are CR LF, a break of two units.
struct Breaks {
  std::size_t count = 0;
  std::size_t crLfs = 0;
};

// The breaks of text, counted as ForEachLine splits at them; a text has at most count + 1 lines.
template <class Char>
Breaks CountBreaks(std::basic_string_view<Char> text) {
  // Branch-free over every unit, as this runs over whole texts of millions of lines; the pairs
  // take a second pass only in texts with a CR, which the editors never write.
  std::size_t crs = 0;
  std::size_t lfs = 0;
  for (const Char unit : text) {
    crs += unit == Char('\r');
    lfs += unit == Char('\n');
  }
  std::size_t crLfs = 0;
  for (std::size_t k = 1; crs != 0 && k < text.size(); ++k) {
    crLfs += text[k - 1] == Char('\r') && text[k] == Char('\n');
  }
  return {crs + lfs - crLfs, crLfs};
}

}  // namespace text_lines
