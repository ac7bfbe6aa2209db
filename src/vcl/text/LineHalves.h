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

// One of a text's two halves as a step sees it: its run of whole lines, the index among the
// text's lines of its first line and how many it has, and the units the lines take without their
// breaks, the half's own and those of the lines before it.
struct LineHalf {
  std::string_view lines;
  std::size_t firstLine = 0;
  std::size_t lineCount = 0;
  std::size_t lineUnitsBefore = 0;
  std::size_t lineUnits = 0;
};

// Runs step(LineHalf) on each of the two halves, the first in place and the second on a thread of
// its own, and returns once both have ended; raises what either raised, as RunOnTwoThreads does.
// step runs on both at once: the two calls may share nothing they change but what each half's
// own indices select.
template <class Step>
void RunOnEachHalf(const LineHalves& halves, const Step& step) {
  const std::size_t firstUnits = halves.first.size() - halves.firstBreakUnits;
  const LineHalf first{halves.first, 0, halves.firstLines, 0, firstUnits};
  const LineHalf second{halves.second, halves.firstLines, halves.secondLines, firstUnits,
                        halves.second.size() - halves.secondBreakUnits};
  RunOnTwoThreads([&step, &first] { step(first); }, [&step, &second] { step(second); });
}
