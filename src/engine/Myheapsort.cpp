// SPDX-License-Identifier: GPL-3.0-or-later
// The run functions: one whole sort each, no exception leaving it.
#include "Myheapsort.h"

namespace {

// Runs sort as the run functions do: 1 once it has ended, 0 when anything failed.
template <class Sort>
int OneOrZero(Sort sort) noexcept {
  try {
    sort();
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace

int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSort(data, itemSize, count, compare).Sort(panel); });
}

int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSortStrings(list, compare).Sort(panel); });
}
