// SPDX-License-Identifier: GPL-3.0-or-later
// An array sorted as a command sorts it, watched from outside: the bytes it leaves and the
// progress its panel showed at each pass of the message pump.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Myheapsort.h"
#include "support/MessagePumpProbe.h"
#include "vcl/StatusBar.h"
#include "vcl/UnicodeString.h"

struct SortedBytes {
  std::vector<unsigned char> bytes;
  std::vector<UnicodeString> reports;
};

// Sorts a copy of bytes, elements of itemSize, by compare, reporting to a panel; a sort that
// fails is a test failure.
inline SortedBytes SortBytes(std::vector<unsigned char> bytes, int itemSize,
                             THeapSortCompare compare) {
  const int count = static_cast<int>(bytes.size()) / itemSize;
  TStatusPanel panel;
  MessagePumpProbe probe(&panel);
  EXPECT_EQ(HeapSortArray(bytes.data(), itemSize, count, compare, &panel), 1);
  return {bytes, probe.Seen()};
}
