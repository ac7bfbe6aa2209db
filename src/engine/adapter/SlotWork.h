// SPDX-License-Identifier: GPL-3.0-or-later
// How a sort's own steps over its slots run, when they make no report: on both cores from
// HalvesFrom slots on, and beside the window when they are long work by the layer's policy
// (IsLongWork) and a window is shown.
#pragma once

#include <cstddef>

#include "threads/TwoThreads.h"
#include "vcl/BesideWindow.h"

class TStatusPanel;

namespace slot_work {

// From this many slots on, the keyed paths fill their slots and sort them in two halves, one per
// core: below it, a second thread costs more than it saves.
constexpr std::size_t HalvesFrom = std::size_t{1} << 16;

inline bool InHalves(std::size_t count) {
  return count >= HalvesFrom;
}

// Runs work, a step of pure data work over count slots of Slot that makes no report: with
// progress shown and when it is long work, beside the window, which goes on painting meanwhile.
// Filling a million keyed slots takes about a tenth of a second (ten million text keys: one
// second); so does taking ten million text nodes from two runs into one order.
template <class Slot, class Work>
void WorkSlots(std::size_t count, TStatusPanel* panel, const Work& work) {
  if (panel != nullptr && IsLongWork(count * sizeof(Slot))) {
    AwaitBesideWindow(work);
  } else {
    work();
  }
}

// Fills count slots of Slot by fillRange(begin, end), which fills slots [begin, end) and may run
// on two threads at once for two ranges: in halves from HalvesFrom slots on. Before the first
// report, as WorkSlots runs work.
template <class Slot, class FillRange>
void FillSlots(std::size_t count, TStatusPanel* panel, const FillRange& fillRange) {
  WorkSlots<Slot>(count, panel, [count, &fillRange] {
    if (!InHalves(count)) return fillRange(std::size_t{0}, count);
    const std::size_t half = count / 2;
    RunOnTwoThreads([&] { fillRange(std::size_t{0}, half); }, [&] { fillRange(half, count); });
  });
}

}  // namespace slot_work
