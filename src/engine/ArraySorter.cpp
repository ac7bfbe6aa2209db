// SPDX-License-Identifier: GPL-3.0-or-later
// THeapSort: an array's elements sorted through the core, the heap laid out by what the
// comparator lets the keys decide.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

#include "Myheapsort.h"
#include "adapter/ElementKeys.h"
#include "adapter/HeapLayouts.h"
#include "adapter/PanelProgress.h"
#include "adapter/SlotWork.h"
#include "engine/core/HeapNodes.h"
#include "engine/core/IndexHeap.h"
#include "engine/core/MemoryTuning.h"
#include "engine/core/TwoHeaps.h"
#include "vcl/Exception.h"

namespace {

using namespace element_keys;
using heap_layouts::RankArity;
using heap_layouts::RankLeadingSlots;
using heap_layouts::RankOutranks;
using index_heap::ComparedIndices;
using index_heap::PackedKeys;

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

// Raises as THeapSort's constructor does, before anything is allocated, unless the arguments
// describe an array that it can sort; returns count.
int RequireSortableArray(const void* data, int itemSize, int count, THeapSortCompare compare) {
  RequireArray(data, itemSize, count);
  if (compare == nullptr) DefaultCompareFor(itemSize);
  return count;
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

// Phases 1 to 3 when the ranks decide the bytes (see THeapSort::KeysAreElements): the count ranks
// go through the D-ary heaps, then their values are written over the count elements of Value at
// data, the highest rank first, no element having moved before.
template <class Value, class ValueOf, class Report>
void SortRanksAndWrite(void* data, std::uint32_t* ranks, std::size_t count, ValueOf valueOf,
                       Report& report) {
  auto* const out = static_cast<std::byte*>(data);
  const auto writeValue = [out, valueOf](std::size_t i, std::uint32_t rank) {
    const Value value = valueOf(rank);
    std::memcpy(out + i * sizeof value, &value, sizeof value);
  };
  key_heap::SortAndWriteInOrder<RankArity>(ranks, count, slot_work::InHalves(count), RankOutranks(),
                                           report, writeValue);
}

}  // namespace

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare)
    : THeapSort(data, itemSize, count, compare, memory_tuning::FarDataBytes) {}

THeapSort::THeapSort(void* data, int itemSize, int count, THeapSortCompare compare,
                     std::int64_t farDataBytes)
    : Data(data),
      ItemSize(itemSize),
      Count(RequireSortableArray(data, itemSize, count, compare)),
      Temp(std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(itemSize))),
      Compare(compare != nullptr ? compare : DefaultCompareFor(itemSize)),
      Keys(KeysFor(Compare, itemSize)),
      KeysDecideBytes(KeysAreElements(Keys, itemSize)),
      FarData(std::int64_t{count} * itemSize > farDataBytes),
      Heap(HeapFor(Keys, KeysDecideBytes, Count)),
      Order(KeysDecideBytes ? THeapArray()
                            : THeapArray::For<int>(static_cast<std::size_t>(Count))) {}

// A comparator of this module, on elements wide enough for the key it reads, is ranked by keys.
THeapSort::TNodeKeys THeapSort::KeysFor(THeapSortCompare compare, int itemSize) {
  if (compare == DefaultCompareInt && itemSize >= 4) return TNodeKeys::Descending32;
  if (compare == AscendingCompareInt && itemSize >= 4) return TNodeKeys::Ascending32;
  if (compare == DefaultCompareShort && itemSize >= 2) return TNodeKeys::Descending16;
  return TNodeKeys::None;
}

// Where an element is its key and nothing more, elements with equal keys are the same bytes: no
// order among them shows in the result. An element wider than its key may carry other bytes
// beside an equal key, and only today's binary heap puts those where they have always gone.
bool THeapSort::KeysAreElements(TNodeKeys keys, int itemSize) {
  switch (keys) {
    case TNodeKeys::Descending32:
    case TNodeKeys::Ascending32:
      return itemSize == 4;
    case TNodeKeys::Descending16:
      return itemSize == 2;
    case TNodeKeys::None:
      break;
  }
  return false;
}

// Ranks alone, laid out for the D-ary heap, when the keys decide the bytes; else nodes of key and
// index, or plain indices.
THeapArray THeapSort::HeapFor(TNodeKeys keys, bool keysDecideBytes, int count) {
  const auto size = static_cast<std::size_t>(count);
  if (keysDecideBytes) return THeapArray::For<std::uint32_t>(RankLeadingSlots + size);
  if (keys != TNodeKeys::None) return THeapArray::For<PackedKeys::Node>(size);
  return THeapArray::For<int>(size);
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
  if (KeysDecideBytes) return SortRanks(panel);
  const auto count = static_cast<std::size_t>(Count);
  ArrayExchange exchange{static_cast<std::byte*>(Data), static_cast<std::size_t>(ItemSize),
                         Temp.get(), FarData};
  int* const order = Order.As<int>();
  auto report = ReporterFor(panel, Count);
  if (Keys != TNodeKeys::None) {
    // Each Sort fills the slots anew, as phase 3 leaves their memory holding its position map.
    auto* const nodes = Heap.As<PackedKeys::Node>();
    slot_work::FillSlots<PackedKeys::Node>(
        count, panel, [this, nodes](std::size_t begin, std::size_t end) {
          for (std::size_t k = begin; k < end; ++k)
            nodes[k] = PackedKeys::NodeOf(RankOf(k), static_cast<int>(k));
        });
    PackedKeys ranking;
    return index_heap::SortIndices(ranking, nodes, order, count, exchange, report);
  }
  const auto compare = [this](int i, int j) { return Compare(Data, ItemSize, i, j); };
  // Asks for the cache line where element k starts, which the comparators read first.
  const auto prefetchElement = [this](int k) {
    __builtin_prefetch(static_cast<const std::byte*>(Data) +
                       static_cast<std::size_t>(k) * static_cast<std::size_t>(ItemSize));
  };
  ComparedIndices ranking(compare, prefetchElement, FarData);
  int* const indices = Heap.As<int>();
  std::iota(indices, indices + count, 0);
  index_heap::SortIndices(ranking, indices, order, count, exchange, report);
}

// The keys become ranks, which SortRanksAndWrite sorts and writes back as values.
void THeapSort::SortRanks(TStatusPanel* panel) {
  const auto count = static_cast<std::size_t>(Count);
  std::uint32_t* const ranks = Heap.As<std::uint32_t>() + RankLeadingSlots;
  slot_work::FillSlots<std::uint32_t>(count, panel,
                                      [this, ranks](std::size_t begin, std::size_t end) {
                                        for (std::size_t k = begin; k < end; ++k)
                                          ranks[k] = RankOf(k);
                                      });
  auto report = ReporterFor(panel, Count);
  switch (Keys) {
    case TNodeKeys::Descending32:
      return SortRanksAndWrite<std::int32_t>(Data, ranks, count, DescendingValue32, report);
    case TNodeKeys::Ascending32:
      return SortRanksAndWrite<std::int32_t>(Data, ranks, count, AscendingValue32, report);
    case TNodeKeys::Descending16:
      return SortRanksAndWrite<std::int16_t>(Data, ranks, count, DescendingValue16, report);
    case TNodeKeys::None:
      break;
  }
}
