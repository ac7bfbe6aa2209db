// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PanelTexts.h"

// Both functions test ascending limits, so the first one above the value picks the precision.
UnicodeString LinesText(int count) {
  if (count < 100'000) return UnicodeString::Format("%d", count);
  // Integer division truncates, so 999,999 gives "999k" and never a rounded "1000k".
  if (count < 1'000'000) return UnicodeString::Format("%dk", count / 1000);
  if (count < 10'000'000) return UnicodeString::Format("%.1fM", count / 1e6);
  return UnicodeString::Format("%dM", count / 1'000'000);
}

UnicodeString SecondsText(std::chrono::duration<double> taken) {
  const double seconds = taken.count();
  if (seconds < 10) return UnicodeString::Format("%.2f s", seconds);
  if (seconds < 100) return UnicodeString::Format("%.1f s", seconds);
  return UnicodeString::Format("%.0f s", seconds);
}
