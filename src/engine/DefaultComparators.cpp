// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's own comparators, which its sorters recognise and rank by keys instead of calling.
#include <cstddef>
#include <cstdint>

#include "Myheapsort.h"
#include "adapter/ElementKeys.h"
#include "vcl/text/StringList.h"

using element_keys::ReadItem;

int DefaultCompareInt(const void* data, int itemSize, int i, int j) {
  const auto a = ReadItem<std::int32_t>(data, itemSize, static_cast<std::size_t>(i));
  const auto b = ReadItem<std::int32_t>(data, itemSize, static_cast<std::size_t>(j));
  // Subtracting could overflow for 32-bit values far apart; this yields only -1, 0 or 1. Values 3
  // and 7 give 0 - 1 = -1, so j outranks i.
  return (a > b) - (a < b);
}

int AscendingCompareInt(const void* data, int itemSize, int i, int j) {
  // Swapped indices reverse the order; equal values still give 0.
  return DefaultCompareInt(data, itemSize, j, i);
}

int DefaultCompareShort(const void* data, int itemSize, int i, int j) {
  // Both operands promote to int, so the difference, at most 65535 in magnitude, cannot overflow.
  return ReadItem<std::int16_t>(data, itemSize, static_cast<std::size_t>(i)) -
         ReadItem<std::int16_t>(data, itemSize, static_cast<std::size_t>(j));
}

int DefaultCompareStrings(TStringList* list, int i, int j) {
  return list->CompareTexts(j, i);
}
