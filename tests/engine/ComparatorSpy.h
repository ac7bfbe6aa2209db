// SPDX-License-Identifier: GPL-3.0-or-later
// Counting the calls of the sorters' comparators, with a failure on a chosen call. Comparators
// are plain function pointers, so the count is static; tests reset it before they sort.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/Myheapsort.h"
#include "vcl/text/StringList.h"

struct ComparatorCalls {
  static inline int calls = 0;
  static inline int throwAtCall = 0;  // 0: never

  static void Reset() { calls = throwAtCall = 0; }
  // Counts one call; throws on call number throwAtCall.
  static void Count() {
    if (++calls == throwAtCall) throw std::runtime_error("comparator failed");
  }
};

// A fixture for array sorts under AscendingInt, with the count reset for each test.
class ComparatorSpy : public testing::Test {
 protected:
  void SetUp() override { ComparatorCalls::Reset(); }

  // Counted; smaller 32-bit values outrank larger ones (ascending order).
  static int AscendingInt(const void* data, int itemSize, int i, int j) {
    ComparatorCalls::Count();
    return DefaultCompareInt(data, itemSize, j, i);
  }

  static inline int& calls = ComparatorCalls::calls;
  static inline int& throwAtCall = ComparatorCalls::throwAtCall;
};
