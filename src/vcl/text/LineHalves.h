// SPDX-License-Identifier: GPL-3.0-or-later
// A text cut into two runs of whole lines near its middle, each run's lines counted on a core of
// its own, so that two threads can then take one run each.
#pragma once

#include <cstddef>
#include <string_view>

#include "LineBreaks.h"
#include "threads/TwoThreads.h"

// A text divided at text_lines::HalfwayBreak into two runs of whole lines, with the number of
// lines in each and the units their line breaks take: the lines of second are the text's lines
// from firstLines on.
struct LineHalves {
  std::string_view first;
  std::string_view second;
  std::size_t firstLines = 0;
  std::size_t secondLines = 0;
  std::size_t firstBreakUnits = 0;
  std::size_t secondBreakUnits = 0;
};

// The halves of text, their lines counted on two threads.
inline LineHalves HalvesOf(std::string_view text) {
  const std::size_t half = text_lines::HalfwayBreak(text);
  LineHalves halves{text.substr(0, half), text.substr(half)};
  const auto countIn = [](std::string_view lines, std::size_t& count, std::size_t& breakUnits) {
    const text_lines::Breaks breaks = text_lines::CountBreaks(lines);
    const bool unbrokenEnd = !lines.empty() && lines.back() != '\n' && lines.back() != '\r';
    count = breaks.count + (unbrokenEnd ? 1 : 0);
    breakUnits = breaks.count + breaks.crLfs;
  };
  RunOnTwoThreads([&] { countIn(halves.first, halves.firstLines, halves.firstBreakUnits); },
                  [&] { countIn(halves.second, halves.secondLines, halves.secondBreakUnits); });
  return halves;
}
