// SPDX-License-Identifier: GPL-3.0-or-later
// A sort's progress reports: its text in a status panel, then a pass of the window over its
// pending messages.
#pragma once

#include <cstddef>

class TStatusPanel;

// Shows "phase:count i" in panel and lets the window process its pending messages. Does nothing
// without a panel. What the panel or the pass raises passes through.
void ShowProgress(TStatusPanel* panel, int phase, int count, std::size_t i);

// The report function of a sort of count elements, report(phase, i), as the core calls it.
inline auto ReporterFor(TStatusPanel* panel, int count) {
  return [panel, count](int phase, std::size_t i) { ShowProgress(panel, phase, count, i); };
}
