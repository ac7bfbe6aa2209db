#include "Myheapsort.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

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

// Index arrays of at least HugeIndexArrayBytes start on a huge page and ask for transparent huge
// pages: the heap phases read them at random, and with 4 KiB pages most of those reads also miss
// the TLB (1M ints sort about 15 % faster with them). Smaller arrays would waste most of a huge
// page.
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
constexpr std::size_t HugeIndexArrayBytes = std::size_t{1} << 20;

// Elements spread over more than this are mostly in no cache when the lower levels of the heap
// compare them, so asking for them a level ahead pays although half the requests go unused. Over
// less, most are cached, and the requests cost more than they save. Measured: 4 MiB of ints 11 %
// and 8 MiB of 8-byte elements 5 % slower with the requests, 16 MiB of ints or of 16-byte
// elements 8 % faster.
constexpr std::int64_t FarDataBytes = std::int64_t{8} << 20;

// Phase 3 asks for what it will exchange this many steps later: far enough ahead for a cache miss
// to resolve, near enough that Order has rarely changed there in between.
constexpr int StepsAhead = 16;
// It asks for at most this much of an element, line by line; the processor's own prefetcher
// follows longer copies.
constexpr int CacheLineBytes = 64;
constexpr int ExchangePrefetchBytes = 1024;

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

// An uninitialised array of count ints; raises std::bad_alloc when there is no memory for it.
// Through operator new, like every other allocation of the program, so a replaced allocator sees
// it.
TIndexArray AllocateIndices(int count) {
  const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(count) * sizeof(int), 1);
  if (bytes < HugeIndexArrayBytes) {
    const std::align_val_t alignment{CacheLineBytes};
    return TIndexArray(static_cast<int*>(::operator new(bytes, alignment)), {alignment});
  }
  const std::size_t rounded = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  const std::align_val_t alignment{HugePageBytes};
  void* memory = ::operator new(rounded, alignment);
#ifdef MADV_HUGEPAGE
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: without huge pages it is just slower
#endif
  return TIndexArray(static_cast<int*>(memory), {alignment});
}

// Exchanges the first N bytes at a and b.
template <std::size_t N>
void SwapBytes(std::byte* a, std::byte* b) {
  std::byte t[N];
  std::memcpy(t, a, N);
  std::memcpy(a, b, N);
  std::memcpy(b, t, N);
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

void TIndexArrayDeleter::operator()(int* indices) const noexcept {
  ::operator delete(indices, alignment);
}

template <class Sorter>
TIndexHeapSort<Sorter>::TIndexHeapSort(int count)
    : Count(count), Heap(AllocateIndices(count)), Order(AllocateIndices(count)) {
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

// While the children in slots left and left + 1 are compared, asks for the slots three levels
// below the hole, whose elements PrefetchBelow asks for at the next level, and, with items, for
// the elements two levels below the hole, of which the next comparison takes a pair. Their cache
// misses then overlap the comparison instead of following it. Only filled slots name elements,
// so only elements of the array are asked for.
template <class Sorter>
void TIndexHeapSort<Sorter>::PrefetchBelow(std::size_t left, bool items) const {
  const int* heap = Heap.get();
  const auto count = static_cast<std::size_t>(Count);
  const std::size_t grandchildren = 2 * left + 1;  // four adjacent slots
  if (grandchildren >= count) return;
  if (items) {
    const std::size_t end = std::min(grandchildren + 4, count);
    for (std::size_t g = grandchildren; g < end; ++g) {
      if (heap[g] != EmptySlot) Self().PrefetchItem(heap[g]);
    }
  }
  const std::size_t greatGrandchildren = 2 * grandchildren + 1;  // eight adjacent slots
  if (greatGrandchildren < count) __builtin_prefetch(heap + greatGrandchildren);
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
    if (i < count - StepsAhead) {
      // Each exchange rewrites two entries of Order, so this most often still names the item
      // that step exchanges.
      const int later = order[i + StepsAhead];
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
    : TIndexHeapSort(SortableCount(data, itemSize, count, compare)),
      Data(data),
      ItemSize(itemSize),
      Compare(compare != nullptr ? compare : DefaultCompareFor(itemSize)),
      Temp(std::make_unique_for_overwrite<std::byte[]>(static_cast<size_t>(itemSize))),
      FarData(std::int64_t{count} * itemSize > FarDataBytes) {}

// Asks for the lines of element k that an exchange copies, up to ExchangePrefetchBytes.
void THeapSort::PrefetchWholeItem(int k) const {
  const std::byte* item = Item(k);
  const int bytes = std::min(ItemSize, ExchangePrefetchBytes);
  for (int offset = 0; offset < bytes; offset += CacheLineBytes) __builtin_prefetch(item + offset);
  __builtin_prefetch(item + bytes - 1);  // the last line, when the element starts inside one
}

// Exchanges the bytes of elements a and b: the common widths in registers, others through Temp.
void THeapSort::SwapItems(int a, int b) {
  switch (ItemSize) {
    case 2:
      return SwapBytes<2>(Item(a), Item(b));
    case 4:
      return SwapBytes<4>(Item(a), Item(b));
    case 8:
      return SwapBytes<8>(Item(a), Item(b));
    default:
      break;
  }
  const auto size = static_cast<size_t>(ItemSize);
  std::memcpy(Temp.get(), Item(a), size);
  std::memcpy(Item(a), Item(b), size);
  std::memcpy(Item(b), Temp.get(), size);
}

THeapSortStrings::THeapSortStrings(TStringList* list, THeapSortStringsCompare compare)
    : TIndexHeapSort(ListCount(list)),
      List(list),
      Compare(compare != nullptr ? compare : DefaultCompareStrings),
      Keys(std::make_unique_for_overwrite<std::uint64_t[]>(static_cast<size_t>(Count))) {
  for (int k = 0; k < Count; ++k) Keys[static_cast<size_t>(k)] = TStringList::SortKey(List->View(k));
  List->UseSortKeys(Keys.get());
}

THeapSortStrings::~THeapSortStrings() {
  List->UseSortKeys(nullptr);
}

void THeapSortStrings::SwapItems(int a, int b) {
  List->Exchange(a, b);
  std::swap(Keys[static_cast<size_t>(a)], Keys[static_cast<size_t>(b)]);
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
