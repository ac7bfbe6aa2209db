// SPDX-License-Identifier: GPL-3.0-or-later
#include "Myheapsort.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "engine/core/HeapNodes.h"
#include "engine/core/IndexHeap.h"
#include "engine/core/MemoryTuning.h"
#include "vcl/Application.h"
#include "vcl/Exception.h"
#include "vcl/StatusBar.h"
#include "vcl/text/StringList.h"

namespace {

using index_heap::ComparedIndices;
using index_heap::PackedKeys;
using index_heap::TextKeys;
using index_heap::TextNode;

// Phase, Count and position, as in "2:  5000    256".
constexpr char ProgressFormat[] = "%d:%6d %6d";

// The value of type T stored at the start of element k; reads sizeof(T) bytes.
template <class T>
T ReadItem(const void* data, int itemSize, std::size_t k) {
  T value;
  std::memcpy(&value, static_cast<const std::byte*>(data) + k * static_cast<std::size_t>(itemSize),
              sizeof value);
  return value;
}

// Ranks that order as the module's comparators do: the higher rank is the value that the
// comparator lets outrank the other. Flipping the sign bit maps signed order onto unsigned.
std::uint32_t DescendingRank(std::int32_t value) {
  return static_cast<std::uint32_t>(value) ^ 0x8000'0000u;
}
std::uint32_t AscendingRank(std::int32_t value) {
  return ~DescendingRank(value);
}
std::uint32_t DescendingRank(std::int16_t value) {
  return static_cast<std::uint16_t>(value) ^ 0x8000u;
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

// Shows "phase:count i" in panel and lets the window process its pending messages. Does nothing
// without a panel.
void ShowProgress(TStatusPanel* panel, int phase, int count, std::size_t i) {
  if (panel == nullptr) return;
  panel->SetText(
      UnicodeString(AnsiString::Format(ProgressFormat, phase, count, static_cast<int>(i))));
  Application->ProcessMessages();
}

// Exchanges the elements of an array through one scratch element.
struct ArrayExchange {
  std::byte* data;
  std::size_t itemSize;
  std::byte* temp;
  bool prefetch;  // ask for elements ahead of their exchange

  std::byte* Item(int k) const { return data + static_cast<std::size_t>(k) * itemSize; }
  void Swap(int a, int b) const { memory_tuning::ExchangeBytes(Item(a), Item(b), itemSize, temp); }
  void Prefetch(int k) const {
    if (prefetch) memory_tuning::PrefetchBytes(Item(k), itemSize);
  }
};

// Exchanges the items of a list; the list's items lie wherever it keeps them.
struct ListExchange {
  TStringList* list;

  void Swap(int a, int b) const { list->Exchange(a, b); }
  void Prefetch(int) const {}
};

// Filling a million keyed slots takes about a tenth of a second (ten million text keys: one
// second), longer than the window may go without answering.
constexpr std::size_t SlotsFilledAsideFrom = std::size_t{1} << 20;

// The skeleton both sorters share: a heap of count slots, each an element's index or, when keyed,
// a node of its key and index, and the output order the phases fill.
struct SortArrays {
  const THeapArray& heap;
  const THeapArray& order;
  int count;
  bool keyed;
};

// Room for the slots of a heap of count elements: Nodes when keyed, else plain indices.
template <class Node>
THeapArray SlotsFor(bool keyed, int count) {
  const auto size = static_cast<std::size_t>(count);
  return keyed ? THeapArray::For<Node>(size) : THeapArray::For<int>(size);
}

// Runs the core's phases over arrays, ranking by ranking, exchanging through exchange and
// reporting to panel.
template <class Ranks, class Exchange>
void RunPhases(Ranks& ranking, const SortArrays& arrays, Exchange& exchange, TStatusPanel* panel) {
  const int count = arrays.count;
  auto report = [panel, count](int phase, std::size_t i) { ShowProgress(panel, phase, count, i); };
  index_heap::SortIndices(ranking, arrays.heap.As<typename Ranks::Node>(), arrays.order.As<int>(),
                          static_cast<std::size_t>(count), exchange, report);
}

// One Sort of either sorter. Slot k first names element k, in the node nodeOf(k) when keyed
// (each Sort starts so, as phase 3 leaves the slots' memory holding its position map); then the
// phases run, ranked by keys when keyed and by compared otherwise.
template <class Keys, class NodeOf, class Compared, class Exchange>
void SortSlots(const SortArrays& arrays, Keys keys, NodeOf nodeOf, Compared compared,
               Exchange exchange, TStatusPanel* panel) {
  const auto count = static_cast<std::size_t>(arrays.count);
  if (arrays.keyed) {
    auto* nodes = arrays.heap.As<typename Keys::Node>();
    const auto fill = [nodes, count, &nodeOf] {
      for (std::size_t k = 0; k < count; ++k) nodes[k] = nodeOf(k);
    };
    // Before the first report, so the window would not answer meanwhile: with progress shown,
    // the keys are read beside it, as the window goes on painting.
    if (panel != nullptr && count >= SlotsFilledAsideFrom) {
      Application->AwaitWork(fill);
    } else {
      fill();
    }
    return RunPhases(keys, arrays, exchange, panel);
  }
  std::iota(arrays.heap.As<int>(), arrays.heap.As<int>() + count, 0);
  RunPhases(compared, arrays, exchange, panel);
}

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

int DefaultCompareInt(const void* data, int itemSize, int i, int j) {
  const auto a = ReadItem<std::int32_t>(data, itemSize, static_cast<std::size_t>(i));
  const auto b = ReadItem<std::int32_t>(data, itemSize, static_cast<std::size_t>(j));
  return (a > b) - (a < b);
}

int AscendingCompareInt(const void* data, int itemSize, int i, int j) {
  return DefaultCompareInt(data, itemSize, j, i);
}

int DefaultCompareShort(const void* data, int itemSize, int i, int j) {
  return ReadItem<std::int16_t>(data, itemSize, static_cast<std::size_t>(i)) -
         ReadItem<std::int16_t>(data, itemSize, static_cast<std::size_t>(j));
}

int DefaultCompareStrings(TStringList* list, int i, int j) {
  return list->CompareTexts(j, i);
}

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare)
    : THeapSort(data, itemSize, count, compare, memory_tuning::FarDataBytes) {}

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare,
                     std::int64_t farDataBytes)
    : Data(data),
      ItemSize(itemSize),
      Count(SortableCount(data, itemSize, count, compare)),
      Temp(std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(itemSize))),
      Compare(compare != nullptr ? compare : DefaultCompareFor(itemSize)),
      Keys(KeysFor(Compare, itemSize)),
      FarData(std::int64_t{count} * itemSize > farDataBytes),
      Heap(SlotsFor<PackedKeys::Node>(Keys != TNodeKeys::None, Count)),
      Order(THeapArray::For<int>(static_cast<std::size_t>(Count))) {}

// A comparator of this module, on elements wide enough for the key it reads, is ranked by keys.
THeapSort::TNodeKeys THeapSort::KeysFor(THeapSortCompare compare, int itemSize) {
  if (compare == DefaultCompareInt && itemSize >= 4) return TNodeKeys::Descending32;
  if (compare == AscendingCompareInt && itemSize >= 4) return TNodeKeys::Ascending32;
  if (compare == DefaultCompareShort && itemSize >= 2) return TNodeKeys::Descending16;
  return TNodeKeys::None;
}

std::uint32_t THeapSort::RankOf(std::size_t k) const {
  switch (Keys) {
    case TNodeKeys::Descending32:
      return DescendingRank(ReadItem<std::int32_t>(Data, ItemSize, k));
    case TNodeKeys::Ascending32:
      return AscendingRank(ReadItem<std::int32_t>(Data, ItemSize, k));
    case TNodeKeys::Descending16:
      return DescendingRank(ReadItem<std::int16_t>(Data, ItemSize, k));
    case TNodeKeys::None:
      break;
  }
  return 0;
}

void THeapSort::Sort(TStatusPanel* panel) {
  const auto nodeOf = [this](std::size_t k) {
    return PackedKeys::NodeOf(RankOf(k), static_cast<int>(k));
  };
  const auto compare = [this](int i, int j) { return Compare(Data, ItemSize, i, j); };
  // Asks for the cache line where element k starts, which the comparators read first.
  const auto prefetchElement = [this](int k) {
    __builtin_prefetch(static_cast<const std::byte*>(Data) +
                       static_cast<std::size_t>(k) * static_cast<std::size_t>(ItemSize));
  };
  const ArrayExchange exchange{static_cast<std::byte*>(Data), static_cast<std::size_t>(ItemSize),
                               Temp.get(), FarData};
  SortSlots({Heap, Order, Count, Keys != TNodeKeys::None}, PackedKeys(), nodeOf,
            ComparedIndices(compare, prefetchElement, FarData), exchange, panel);
}

THeapSortStrings::THeapSortStrings(TStringList* list, THeapSortStringsCompare compare)
    : List(list),
      Count(ListCount(list)),
      Compare(compare != nullptr ? compare : DefaultCompareStrings),
      ByKeys(Compare == DefaultCompareStrings),
      Heap(SlotsFor<TextNode>(ByKeys, Count)),
      Order(THeapArray::For<int>(static_cast<std::size_t>(Count))) {}

void THeapSortStrings::Sort(TStatusPanel* panel) {
  const auto nodeOf = [this](std::size_t k) {
    const int item = static_cast<int>(k);
    return TextNode{List->SortKey(item), item};
  };
  // Where two keys are equal, the texts decide, as DefaultCompareStrings(list, b, a) does.
  const auto compareTexts = [this](int a, int b) { return List->CompareTexts(a, b); };
  const auto compare = [this](int i, int j) { return Compare(List, i, j); };
  const auto noPrefetch = [](int) {};
  SortSlots({Heap, Order, Count, ByKeys}, TextKeys(compareTexts), nodeOf,
            ComparedIndices(compare, noPrefetch, false), ListExchange{List}, panel);
}

int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSort(data, itemSize, count, compare).Sort(panel); });
}

int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSortStrings(list, compare).Sort(panel); });
}
