// SPDX-License-Identifier: GPL-3.0-or-later
#include "Myheapsort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

#include "MemoryTuning.h"
#include "vcl/Application.h"
#include "vcl/Exception.h"
#include "vcl/StatusBar.h"
#include "vcl/StringList.h"

namespace {

// Progress is reported where i has its low eight bits and bit 11 clear: eight reports 256 steps
// apart, then a gap of 2304 steps, and again.
constexpr int ProgressMask = 0x8FF;
// Phase, Count and position, as in "2:  5000    256".
constexpr char ProgressFormat[] = "%d:%6d %6d";

enum Phase { BuildPhase = 1, DrainPhase = 2, ApplyPhase = 3 };

// The value of type T stored at the start of element k; reads sizeof(T) bytes.
template <class T>
T ReadItem(const void* data, int itemSize, int k) {
  T value;
  std::memcpy(&value,
              static_cast<const std::byte*>(data) + static_cast<std::ptrdiff_t>(k) * itemSize,
              sizeof value);
  return value;
}

// Rejects what cannot describe an array of count elements of itemSize bytes at data.
void RequireArray(const void* data, int itemSize, int count) {
  if (itemSize < 1) throw Exception(UnicodeString::Format("Invalid item size %d", itemSize));
  if (count < 0) throw Exception(UnicodeString::Format("Invalid item count %d", count));
  if (data == nullptr && count > 0) throw Exception(u"No data to sort");
}

// The default comparator for elements of itemSize bytes; raises for widths it would overrun.
THeapSortCompare DefaultCompareFor(int itemSize) {
  if (itemSize == 2) return DefaultCompareShort;
  if (itemSize >= 4) return DefaultCompareInt;
  throw Exception(UnicodeString::Format("No default comparator for item size %d", itemSize));
}

// count, once the arguments describe an array that THeapSort can sort; raises as its constructor
// does, before anything is allocated.
int SortableCount(const void* data, int itemSize, int count, THeapSortCompare compare) {
  RequireArray(data, itemSize, count);
  if (compare == nullptr) DefaultCompareFor(itemSize);
  return count;
}

// The item count of list; raises for a null list.
int ListCount(const TStringList* list) {
  if (list == nullptr) throw Exception(u"No list to sort");
  return list->Count();
}

}  // namespace

int DefaultCompareInt(const void* data, int itemSize, int i, int j) {
  const auto a = ReadItem<std::int32_t>(data, itemSize, i);
  const auto b = ReadItem<std::int32_t>(data, itemSize, j);
  return (a > b) - (a < b);
}

int DefaultCompareShort(const void* data, int itemSize, int i, int j) {
  return ReadItem<std::int16_t>(data, itemSize, i) - ReadItem<std::int16_t>(data, itemSize, j);
}

int DefaultCompareStrings(TStringList* list, int i, int j) {
  return list->CompareTexts(j, i);
}

template <class Sorter>
TIndexHeapSort<Sorter>::TIndexHeapSort(int count)
    : Count(count),
      Heap(memory_tuning::AllocateIndices(count)),
      Order(memory_tuning::AllocateIndices(count)) {
  std::iota(Heap.get(), Heap.get() + count, 0);
}

template <class Sorter>
void TIndexHeapSort<Sorter>::Sort(TStatusPanel* panel) {
  Panel = panel;
  BuildHeap();
  DrainHeap();
  ApplyOrder();
}

// Phase 1: inserts elements 1 ... Count - 1 one at a time into the heap rooted at element 0.
// Heap starts as the identity, so slot i already holds element i.
template <class Sorter>
void TIndexHeapSort<Sorter>::BuildHeap() {
  for (int i = 1; i < Count; ++i) {
    ShowProgress(BuildPhase, i);
    SiftUp(i);
  }
}

// Moves the element in slot up while it outranks its parent; equal elements stay put.
template <class Sorter>
void TIndexHeapSort<Sorter>::SiftUp(int slot) {
  int* heap = Heap.get();
  while (slot > 0) {  // a loop, so deep heaps cannot exhaust the stack
    const int parent = (slot - 1) / 2;
    if (Self().CompareItems(heap[parent], heap[slot]) >= 0) return;
    std::swap(heap[parent], heap[slot]);
    slot = parent;
  }
}

// Phase 2: takes the root Count times, recording it in Order, and refills the hole it leaves.
template <class Sorter>
void TIndexHeapSort<Sorter>::DrainHeap() {
  const int* heap = Heap.get();
  int* order = Order.get();
  for (int i = 0; i < Count; ++i) {
    ShowProgress(DrainPhase, i);
    order[i] = heap[0];
    FillHole(0);
  }
}

// Refills slot, whose element has just been taken, from its outranking child, and that child's
// slot in turn, down to a slot with no filled child, which becomes empty. The comparator is
// called only where both children are filled; a tie promotes the left child.
template <class Sorter>
void TIndexHeapSort<Sorter>::FillHole(int slot) {
  int* heap = Heap.get();
  const auto count = static_cast<std::size_t>(Count);
  const bool prefetchItems = Self().PrefetchesItems();
  // Slots in size_t: 2 * slot + 2 overflows int for the largest counts.
  auto hole = static_cast<std::size_t>(slot);
  // Down the levels where the hole has both children; a loop, so deep heaps cannot exhaust the
  // stack.
  for (std::size_t left = 2 * hole + 1; left + 1 < count; left = 2 * hole + 1) {
    PrefetchBelow(left, prefetchItems);
    const int leftItem = heap[left];
    const int rightItem = heap[left + 1];
    std::size_t child;
    if (leftItem != EmptySlot && rightItem != EmptySlot) {
      child = Self().CompareItems(leftItem, rightItem) >= 0 ? left : left + 1;
    } else if (leftItem != EmptySlot || rightItem != EmptySlot) {
      child = leftItem != EmptySlot ? left : left + 1;
    } else {
      break;
    }
    heap[hole] = heap[child];
    hole = child;
  }
  // The last slot of the heap may be a left child without a sibling.
  const std::size_t left = 2 * hole + 1;
  if (left < count && heap[left] != EmptySlot) {
    heap[hole] = heap[left];
    hole = left;
  }
  heap[hole] = EmptySlot;
}

// Phase 3: permutes the items in place. First Heap becomes the map from present position to
// final position and Order the map from final position to present position; each exchange then
// puts one item at its final position and keeps both maps true.
template <class Sorter>
void TIndexHeapSort<Sorter>::ApplyOrder() {
  int* heap = Heap.get();
  int* order = Order.get();
  const int count = Count;
  const bool prefetchItems = Self().PrefetchesItems();
  for (int k = 0; k < count; ++k) heap[order[k]] = k;
  for (int i = 0; i < count - 1; ++i) {
    ShowProgress(ApplyPhase, i);
    if (i < count - memory_tuning::StepsAhead) {
      // Each exchange rewrites two entries of Order, so this most often still names the item
      // that step exchanges.
      const int later = order[i + memory_tuning::StepsAhead];
      __builtin_prefetch(heap + later);
      if (prefetchItems) Self().PrefetchWholeItem(later);
    }
    const int j = order[i];
    if (j == i) continue;
    Self().SwapItems(i, j);
    std::swap(heap[i], heap[j]);
    const int t = heap[j];
    std::swap(order[t], order[i]);
  }
}

// At the reporting positions, shows "phase:count i" in the panel and lets the window process its
// pending messages. Does nothing without a panel.
template <class Sorter>
void TIndexHeapSort<Sorter>::ShowProgress(int phase, int i) {
  if ((i & ProgressMask) != 0 || Panel == nullptr) return;
  Panel->SetText(UnicodeString(AnsiString::Format(ProgressFormat, phase, Count, i)));
  Application->ProcessMessages();
}

template class TIndexHeapSort<THeapSort>;
template class TIndexHeapSort<THeapSortStrings>;

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare)
    : THeapSort(data, itemSize, count, compare, memory_tuning::FarDataBytes) {}

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare,
                     std::int64_t farDataBytes)
    : TIndexHeapSort(SortableCount(data, itemSize, count, compare)),
      Data(data),
      ItemSize(itemSize),
      Compare(compare != nullptr ? compare : DefaultCompareFor(itemSize)),
      Temp(std::make_unique_for_overwrite<std::byte[]>(static_cast<size_t>(itemSize))),
      FarData(std::int64_t{count} * itemSize > farDataBytes) {}

// Exchanges the bytes of elements a and b.
void THeapSort::SwapItems(int a, int b) {
  memory_tuning::ExchangeBytes(Item(a), Item(b), static_cast<std::size_t>(ItemSize), Temp.get());
}

THeapSortStrings::THeapSortStrings(TStringList* list, THeapSortStringsCompare compare)
    : TIndexHeapSort(ListCount(list)),
      List(list),
      Compare(compare != nullptr ? compare : DefaultCompareStrings) {}

void THeapSortStrings::SwapItems(int a, int b) {
  List->Exchange(a, b);
}

int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept {
  try {
    THeapSort(data, itemSize, count, compare).Sort(panel);
    return 1;
  } catch (...) {
    return 0;
  }
}

int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept {
  try {
    THeapSortStrings(list, compare).Sort(panel);
    return 1;
  } catch (...) {
    return 0;
  }
}
