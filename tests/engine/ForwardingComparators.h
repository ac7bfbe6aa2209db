// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's own comparators behind functions of the tests' own: the same comparisons decided
// the same way, but the engine cannot recognise them, so it calls them at every comparison on its
// plain binary heap. What the engine does with its own comparators is held against these.
#pragma once

#include "engine/Myheapsort.h"

inline int ForwardInt(const void* data, int itemSize, int i, int j) {
  return DefaultCompareInt(data, itemSize, i, j);
}
inline int ForwardAscendingInt(const void* data, int itemSize, int i, int j) {
  return AscendingCompareInt(data, itemSize, i, j);
}
inline int ForwardShort(const void* data, int itemSize, int i, int j) {
  return DefaultCompareShort(data, itemSize, i, j);
}
inline int ForwardStrings(TStringList* list, int i, int j) {
  return DefaultCompareStrings(list, i, j);
}

// Each of the engine's own array comparators beside its forwarding twin, with the bytes of the
// key it reads at each element's start.
struct ForwardedComparator {
  const char* name;
  THeapSortCompare own;
  THeapSortCompare forwarded;
  int keyBytes;
};

inline constexpr ForwardedComparator ForwardedArrayComparators[] = {
    {"DefaultCompareInt", DefaultCompareInt, ForwardInt, 4},
    {"AscendingCompareInt", AscendingCompareInt, ForwardAscendingInt, 4},
    {"DefaultCompareShort", DefaultCompareShort, ForwardShort, 2},
};
