// SPDX-License-Identifier: GPL-3.0-or-later
// Heap sort that orders element indices, never elements: phase 1 builds a binary heap of
// indices, phase 2 drains it into the output order (emptied slots are marked, not refilled from
// the end), phase 3 permutes the caller's data in place, each exchange putting one element at
// its final position. Progress goes to a status panel, and the window processes its pending
// messages at each report. The algorithm itself is the core's (engine/core: IndexHeap.h, and for
// keys whose order no caller can observe DaryHeap.h and TwoHeaps.h); the sorters connect it to the
// caller's data, comparator and panel (engine/adapter holds what they share).
//
// Comparator contract, for every comparator here: a negative result means element j outranks
// element i; zero or a positive result means it does not. Only the sign is looked at. Elements
// come out highest rank first. The sort is not stable.
//
// The comparators of this module are known to the sorters, which then keep each element's key
// beside its index in the heap and rank two elements without reading them: the same comparisons
// decided the same way, the same order, exchanges and reports, only faster. Any other comparator
// is called at every comparison. A fast comparator of one's own for a string list reads the
// texts in place (CompareTexts) rather than through Strings(), which copies each text it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/HeapArray.h"

class TStatusPanel;
class TStringList;

// Compares elements i and j of the array data, whose elements are itemSize bytes wide.
typedef int (*THeapSortCompare)(const void* data, int itemSize, int i, int j);
// Compares items i and j of list.
typedef int (*THeapSortStringsCompare)(TStringList* list, int i, int j);

// Signed 32-bit values from each element's first four bytes: larger values first.
int DefaultCompareInt(const void* data, int itemSize, int i, int j);
// Signed 32-bit values from each element's first four bytes: smaller values first.
int AscendingCompareInt(const void* data, int itemSize, int i, int j);
// Signed 16-bit values from each element's first two bytes: larger values first.
int DefaultCompareShort(const void* data, int itemSize, int i, int j);
// Texts compared code unit by code unit as unsigned 16-bit numbers, a text that ends first being
// smaller: ascending order.
int DefaultCompareStrings(TStringList* list, int i, int j);

// Sorts Count elements of ItemSize bytes at Data in place.
class THeapSort {
 public:
  // Raises Exception when the arguments cannot describe an array (itemSize < 1, count < 0, a
  // null data pointer with elements), or when compare is null and itemSize is neither 2 nor at
  // least 4 (the default comparators would read past the elements). Raises std::bad_alloc when
  // the scratch arrays cannot be allocated.
  THeapSort(void* data, int itemSize, int count, THeapSortCompare compare);
  // As above, but asks for elements ahead of their use once the array spans more than
  // farDataBytes, instead of the measured default; tests lower it to take that path with small
  // arrays. The comparisons and exchanges are the same either way.
  THeapSort(void* data, int itemSize, int count, THeapSortCompare compare,
            std::int64_t farDataBytes);
  THeapSort(const THeapSort&) = delete;
  THeapSort& operator=(const THeapSort&) = delete;

  // Sorts, reporting progress to panel unless it is null. A sorter may Sort again: each Sort
  // sorts the data as they are then. With a panel, the keys of a million elements and more are
  // read while the window goes on answering, user input held back.
  void Sort(TStatusPanel* panel);

 private:
  // The key each slot keeps beside its index, if any; without one, Compare ranks the slots.
  enum class TNodeKeys { None, Descending32, Ascending32, Descending16 };

  static TNodeKeys KeysFor(THeapSortCompare compare, int itemSize);
  // Whether elements with equal keys are equal bytes, so the keys alone give the result.
  static bool KeysAreElements(TNodeKeys keys, int itemSize);
  static THeapArray HeapFor(TNodeKeys keys, bool keysDecideBytes, int count);
  // Sorts by the keys alone and writes the elements from them; see KeysAreElements.
  void SortRanks(TStatusPanel* panel);
  // The key of element k, as a rank that orders as Compare does.
  std::uint32_t RankOf(std::size_t k) const;

  void* Data;
  int ItemSize;
  int Count;
  std::unique_ptr<std::byte[]> Temp;  // one element's bytes
  THeapSortCompare Compare;
  TNodeKeys Keys;
  bool KeysDecideBytes;  // KeysAreElements
  bool FarData;          // the elements span too much memory to stay in the caches
  THeapArray Heap;       // the slots: element indices, nodes of key and index, or ranks alone
  THeapArray Order;      // output position -> element; none when the keys decide the bytes
};

// Sorts the items of a string list in place; the list exchanges its items itself. The list must
// keep its item count while it is sorted.
class THeapSortStrings {
 public:
  // Raises Exception for a null list, std::bad_alloc when the arrays cannot be allocated.
  THeapSortStrings(TStringList* list, THeapSortStringsCompare compare);
  THeapSortStrings(const THeapSortStrings&) = delete;
  THeapSortStrings& operator=(const THeapSortStrings&) = delete;

  // Sorts, reporting progress to panel unless it is null. A sorter may Sort again: each Sort
  // sorts the items as they are then. With a panel, the keys of a million items and more are
  // read while the window goes on answering, user input held back.
  void Sort(TStatusPanel* panel);

 private:
  TStringList* List;
  int Count;
  THeapSortStringsCompare Compare;
  bool ByKeys;       // the slots carry the list's sort keys
  THeapArray Heap;   // the slots: item indices, or nodes of sort key and index
  THeapArray Order;  // output position -> item
};

// Sorts count elements of itemSize bytes at data; a null compare selects a default comparator
// by width. Returns 1, or 0 when anything failed: before phase 3 the data are then untouched,
// during it they hold the same elements in a partly sorted order. Never throws.
int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept;

// Sorts the items of list; a null compare selects DefaultCompareStrings. Returns 1, or 0 on
// failure, with the same guarantees as HeapSortArray. Never throws.
int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept;
