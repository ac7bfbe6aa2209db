// SPDX-License-Identifier: GPL-3.0-or-later
// Heap sort that orders element indices, never elements: phase 1 builds a binary heap of
// indices, phase 2 drains it into the output order (emptied slots are marked, not refilled from
// the end), phase 3 permutes the caller's data in place, each exchange putting one element at
// its final position. Progress goes to a status panel, and the window processes its pending
// messages at each report.
//
// Comparator contract, for every comparator here: a negative result means element j outranks
// element i; zero or a positive result means it does not. Only the sign is looked at. Elements
// come out highest rank first. The sort is not stable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "vcl/StringList.h"

class TStatusPanel;

// Compares elements i and j of the array data, whose elements are itemSize bytes wide.
typedef int (*THeapSortCompare)(const void* data, int itemSize, int i, int j);
// Compares items i and j of list.
typedef int (*THeapSortStringsCompare)(TStringList* list, int i, int j);

// Signed 32-bit values from each element's first four bytes: larger values first.
int DefaultCompareInt(const void* data, int itemSize, int i, int j);
// Signed 16-bit values: larger values first.
int DefaultCompareShort(const void* data, int itemSize, int i, int j);
// Texts compared code unit by code unit as unsigned 16-bit numbers, a text that ends first being
// smaller: ascending order.
int DefaultCompareStrings(TStringList* list, int i, int j);

// Frees an index array of the sorters, allocated with operator new at this alignment.
struct TIndexArrayDeleter {
  std::align_val_t alignment{alignof(int)};
  void operator()(int* indices) const noexcept;
};
using TIndexArray = std::unique_ptr<int[], TIndexArrayDeleter>;

// The state and the three phases both sorters share. Sorter supplies CompareItems(i, j), which
// calls its comparator on elements i and j, and SwapItems(a, b), which exchanges them; and, for
// memory-level parallelism, PrefetchesItems(), whether asking for elements ahead pays,
// PrefetchItem(k), which asks for what a comparison reads of element k, and
// PrefetchWholeItem(k), which asks for what an exchange moves.
template <class Sorter>
class TIndexHeapSort {
 public:
  TIndexHeapSort(const TIndexHeapSort&) = delete;
  TIndexHeapSort& operator=(const TIndexHeapSort&) = delete;

  // Sorts, reporting progress to panel unless it is null. One sorter serves one Sort.
  void Sort(TStatusPanel* panel);

 protected:
  static constexpr int EmptySlot = -1;

  // Allocates Heap, holding the identity, and Order for count >= 0 elements; raises
  // std::bad_alloc when they cannot be allocated.
  explicit TIndexHeapSort(int count);
  ~TIndexHeapSort() = default;

  void BuildHeap();
  void DrainHeap();
  void ApplyOrder();
  void SiftUp(int slot);
  void FillHole(int slot);
  // The prefetching helpers are always inlined: GCC takes a function that only prefetches for a
  // pure one and drops the calls to it, whose result is unused.
  [[gnu::always_inline]] inline void PrefetchBelow(std::size_t left, bool items) const;
  void ShowProgress(int phase, int i);

  int Count;
  TStatusPanel* Panel = nullptr;
  TIndexArray Heap;   // slot -> element; EmptySlot once drained
  TIndexArray Order;  // output position -> element

 private:
  Sorter& Self() { return static_cast<Sorter&>(*this); }
  const Sorter& Self() const { return static_cast<const Sorter&>(*this); }
};

// Sorts Count elements of ItemSize bytes at Data in place.
class THeapSort : public TIndexHeapSort<THeapSort> {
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

 private:
  friend class TIndexHeapSort<THeapSort>;

  int CompareItems(int i, int j) const { return Compare(Data, ItemSize, i, j); }
  void SwapItems(int a, int b);
  bool PrefetchesItems() const { return FarData; }
  // Asks for the cache line where element k starts, which the comparators read first.
  [[gnu::always_inline]] void PrefetchItem(int k) const { __builtin_prefetch(Item(k)); }
  [[gnu::always_inline]] inline void PrefetchWholeItem(int k) const;
  std::byte* Item(int k) const {
    return static_cast<std::byte*>(Data) + static_cast<std::ptrdiff_t>(k) * ItemSize;
  }

  void* Data;
  int ItemSize;
  THeapSortCompare Compare;
  std::unique_ptr<std::byte[]> Temp;
  bool FarData;  // the elements span too much memory to stay in the caches
};

// Sorts the items of a string list in place; the list exchanges its items itself. The list must
// keep its item count while it is sorted.
class THeapSortStrings : public TIndexHeapSort<THeapSortStrings> {
 public:
  // Raises Exception for a null list, std::bad_alloc when the arrays cannot be allocated.
  THeapSortStrings(TStringList* list, THeapSortStringsCompare compare);

 private:
  friend class TIndexHeapSort<THeapSortStrings>;

  int CompareItems(int i, int j) const { return Compare(List, i, j); }
  void SwapItems(int a, int b);
  // The comparator may read anything of the list.
  bool PrefetchesItems() const { return false; }
  void PrefetchItem(int) const {}
  void PrefetchWholeItem(int) const {}

  TStringList* List;
  THeapSortStringsCompare Compare;
};

// Sorts count elements of itemSize bytes at data; a null compare selects a default comparator
// by width. Returns 1, or 0 when anything failed: before phase 3 the data are then untouched,
// during it they hold the same elements in a partly sorted order. Never throws.
int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept;

// Sorts the items of list; a null compare selects DefaultCompareStrings. Returns 1, or 0 on
// failure, with the same guarantees as HeapSortArray. Never throws.
int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept;
