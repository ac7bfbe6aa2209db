// SPDX-License-Identifier: GPL-3.0-or-later
#include "Myheapsort.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>
#include <string_view>
#include <typeinfo>

#include "engine/core/DaryHeap.h"
#include "engine/core/HeapNodes.h"
#include "engine/core/IndexHeap.h"
#include "engine/core/MemoryTuning.h"
#include "engine/core/TwoHeaps.h"
#include "vcl/Application.h"
#include "vcl/BesideWindow.h"
#include "vcl/Exception.h"
#include "vcl/StatusBar.h"
#include "vcl/text/StringList.h"
#include "vcl/text/TwoThreads.h"

namespace {

using index_heap::ComparedIndices;
using index_heap::PackedKeys;
using index_heap::TextKeys;
using index_heap::TextNode;

// The fields of a progress text: phase, Count and position, the last two right-aligned in six
// columns (wider numbers widen their field), as printf's "%d:%6d %6d" writes them: "2:  5000 256".
constexpr int ProgressColumns = 6;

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

// The values whose ranks these are.
std::int32_t DescendingValue32(std::uint32_t rank) {
  return static_cast<std::int32_t>(rank ^ 0x8000'0000u);
}
std::int32_t AscendingValue32(std::uint32_t rank) {
  return DescendingValue32(~rank);
}
std::int16_t DescendingValue16(std::uint32_t rank) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(rank ^ 0x8000u));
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

// Raises as THeapSort's constructor does, before anything is allocated, unless the arguments
// describe an array that it can sort; returns count.
int RequireSortableArray(const void* data, int itemSize, int count, THeapSortCompare compare) {
  RequireArray(data, itemSize, count);
  if (compare == nullptr) DefaultCompareFor(itemSize);
  return count;
}

// The item count of list; raises for a null list.
int ListCount(const TStringList* list) {
  if (list == nullptr) throw Exception(u"No list to sort");
  return list->Count();
}

// Writes value's decimal digits at out, right-aligned in width columns, and returns the end.
char16_t* WriteNumber(char16_t* out, int value, int width) {
  char digits[std::numeric_limits<int>::digits10 + 2];  // and a sign
  const auto end = std::to_chars(digits, std::end(digits), value).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int k = length; k < width; ++k) *out++ = u' ';
  return std::copy(digits, end, out);
}

// The progress text of phase, count and position i. Made straight as UTF-16, without printf's
// parsing or a narrow copy: a sort of ten million elements shows some 55,000 of them.
UnicodeString ProgressText(int phase, int count, int i) {
  char16_t text[3 * (std::numeric_limits<int>::digits10 + 2) + 2];
  char16_t* out = WriteNumber(text, phase, 0);
  *out++ = u':';
  out = WriteNumber(out, count, ProgressColumns);
  *out++ = u' ';
  out = WriteNumber(out, i, ProgressColumns);
  return UnicodeString(std::u16string_view(text, static_cast<std::size_t>(out - text)));
}

// Shows "phase:count i" in panel and lets the window process its pending messages. Does nothing
// without a panel.
void ShowProgress(TStatusPanel* panel, int phase, int count, std::size_t i) {
  if (panel == nullptr) return;
  panel->SetText(ProgressText(phase, count, static_cast<int>(i)));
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
// second), longer than the window may go without answering; so does taking ten million text
// nodes from two runs into one order.
constexpr std::size_t SlotsWorkedAsideFrom = std::size_t{1} << 20;

// Runs work, a step of pure data work over count slots that makes no report. With progress shown
// and from SlotsWorkedAsideFrom slots on, beside the window, which goes on painting meanwhile.
template <class Work>
void WorkSlots(std::size_t count, TStatusPanel* panel, const Work& work) {
  if (panel != nullptr && count >= SlotsWorkedAsideFrom) {
    AwaitBesideWindow(work);
  } else {
    work();
  }
}

// From this many slots on, each core fills half of them.
constexpr std::size_t SlotsFilledInHalvesFrom = std::size_t{1} << 16;

// Fills count keyed slots by fillRange(begin, end), which fills slots [begin, end) and may run
// on two threads at once for two ranges. Before the first report, as WorkSlots runs work.
template <class FillRange>
void FillSlots(std::size_t count, TStatusPanel* panel, const FillRange& fillRange) {
  WorkSlots(count, panel, [count, &fillRange] {
    if (count < SlotsFilledInHalvesFrom) return fillRange(std::size_t{0}, count);
    const std::size_t half = count / 2;
    RunOnTwoThreads([&] { fillRange(std::size_t{0}, half); }, [&] { fillRange(half, count); });
  });
}

// The report function of a sort of count elements.
auto ReporterFor(TStatusPanel* panel, int count) {
  return [panel, count](int phase, std::size_t i) { ShowProgress(panel, phase, count, i); };
}

// Runs the core's binary-heap phases over the count slots at heap and the output order, ranking
// by ranking, exchanging through exchange and reporting to panel.
template <class Ranks, class Exchange>
void RunPhases(Ranks& ranking, typename Ranks::Node* heap, int* order, int count,
               Exchange& exchange, TStatusPanel* panel) {
  auto report = ReporterFor(panel, count);
  index_heap::SortIndices(ranking, heap, order, static_cast<std::size_t>(count), exchange, report);
}

// The D-ary heaps of the keyed paths whose equal keys stand for equal bytes (see
// THeapSort::KeysAreElements and THeapSortStrings::Sort). A group of children fills half a cache
// line of 4-byte ranks or a whole line of 8-byte packed text nodes. Ranks: chosen on 10M random
// 32-bit ranks, phases 1 and 2 alone, process CPU time, min of 3 interleaved runs on a loaded
// 2-core machine: binary std::make_heap + sort_heap 2.61 s; D = 4: 2.55 s, D = 8: 2.45-2.67 s,
// D = 16: 2.56 s, each asking for the groups one level ahead (without: D = 8 3.56-3.83 s). Texts:
// the two heaps of a "Strings" click, 2 cores, 10M lines: D = 8 786-841 ms, D = 4 882-1088 ms
// (1M lines: 51-53 against 45-56 ms); 16-byte nodes, D = 4: 1,160-1,190 ms.
constexpr std::size_t RankArity = 8;
constexpr std::size_t TextArity = 8;
using RankOutranks = std::greater<std::uint32_t>;  // the higher rank first
constexpr std::size_t RankLeadingSlots =
    index_heap::DaryHeap<std::uint32_t, RankArity, const RankOutranks>::LeadingSlots;
constexpr std::size_t PackedTextLeadingSlots =
    index_heap::DaryHeap<std::uint64_t, TextArity, const RankOutranks>::LeadingSlots;
// The binary heap's text nodes, which also give phase 3 of a plain list its room, start after
// this many: one node beyond them leaves room for the packed nodes' leading slots.
constexpr std::size_t TextLeadingSlots = PackedTextLeadingSlots / 2 + 1;
static_assert(sizeof(TextNode) == 2 * sizeof(std::uint64_t));

// From this many nodes on, the keyed paths sort in two heaps on two threads.
constexpr std::size_t SortedInHalvesFrom = std::size_t{1} << 16;

// Phases 1 and 2 of the list's keyed path over the count nodes at nodes, which end ascending in
// two runs, [0, split) and [split, count); returns split. Two D-ary heaps on two threads from
// SortedInHalvesFrom nodes on, when threads can be had; else one heap on this thread and split
// is count.
template <std::size_t D, class Node, class Outranks, class Report>
std::size_t BuildAndDrainAscending(Node* nodes, std::size_t count, Outranks& outranks,
                                   Report& report) {
  if (count >= SortedInHalvesFrom) {
    const std::size_t split = index_heap::HalfwaySplit<Node, D>(count);
    if (index_heap::BuildAndDrainHalves<D>(nodes, count, split, outranks, report)) return split;
  }
  const auto take = [nodes, count](std::size_t i, const Node& node) {
    nodes[count - 1 - i] = node;
  };
  index_heap::BuildAndDrain<D>(nodes, count, outranks, take, report);
  return count;
}

// Phases 1 to 3 when the ranks decide the bytes (see THeapSort::KeysAreElements): the count ranks
// go through the D-ary heaps, then their values are written over the count elements of Value at
// data, the highest rank first, no element having moved before. On two heaps the first one's
// thread writes them, beside the reports.
template <class Value, class ValueOf, class Report>
void SortRanksAndWrite(void* data, std::uint32_t* ranks, std::size_t count, ValueOf valueOf,
                       Report& report) {
  auto* const out = static_cast<std::byte*>(data);
  const auto writeValue = [out, valueOf](std::size_t i, std::uint32_t rank) {
    const Value value = valueOf(rank);
    std::memcpy(out + i * sizeof value, &value, sizeof value);
  };
  const RankOutranks outranks;
  if (count >= SortedInHalvesFrom) {
    const std::size_t split = index_heap::HalfwaySplit<std::uint32_t, RankArity>(count);
    index_heap::HighestFirst highest(ranks, split, count, outranks);
    const auto writeRange = [&highest, &writeValue](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) writeValue(i, highest.Next());
    };
    if (index_heap::SortAndWriteHalves<RankArity>(ranks, count, split, outranks, report,
                                                  writeRange)) {
      return;
    }
  }
  const auto take = [ranks, count](std::size_t i, std::uint32_t rank) {
    ranks[count - 1 - i] = rank;
  };
  index_heap::BuildAndDrain<RankArity>(ranks, count, outranks, take, report);
  index_heap::HighestFirst highest(ranks, count, count, outranks);
  const auto write = [&highest, &writeValue](std::size_t i) { writeValue(i, highest.Next()); };
  index_heap::WriteInOrder(count, write, report);
}

// Phase 3 of a plain list whose exchanges no caller can see (see THeapSortStrings::Sort): the
// items are gathered in their new order into room, which has space for count nodes of Node,
// between the reports at phase 3's positions, then become the list's all at once. Reading them
// in order of output, ahead of their use, leaves each cache miss to overlap the others, where
// exchanges follow the permutation's cycles one miss after the other. A report that raises
// leaves the list as it was.
template <class Node, class Report>
void GatherInOrder(TStringList& list, Node* room, const int* order, std::size_t count,
                   TStatusPanel* panel, Report& report) {
  static_assert(sizeof(Node) >= sizeof(TStringList::Item) &&
                alignof(Node) >= alignof(TStringList::Item));
  if (count < 2) return;  // no step, as phase 3 has none
  const std::span items(::new (static_cast<void*>(room)) TStringList::Item[count], count);
  const std::span positions(order, count);
  for (std::size_t begin = 0; begin < count;) {
    if (begin + 1 < count) report(index_heap::ApplyPhase, begin);
    const std::size_t end = std::min(index_heap::ReportPositionFrom(begin + 1), count);
    list.GatherItems(positions, begin, end, items);
    begin = end;
  }
  WorkSlots(count, panel, [&list, items] { list.TakeGatheredItems(items); });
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
  const ArrayExchange exchange{static_cast<std::byte*>(Data), static_cast<std::size_t>(ItemSize),
                               Temp.get(), FarData};
  int* const order = Order.As<int>();
  if (Keys != TNodeKeys::None) {
    // Each Sort fills the slots anew, as phase 3 leaves their memory holding its position map.
    auto* const nodes = Heap.As<PackedKeys::Node>();
    FillSlots(count, panel, [this, nodes](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k)
        nodes[k] = PackedKeys::NodeOf(RankOf(k), static_cast<int>(k));
    });
    PackedKeys ranking;
    return RunPhases(ranking, nodes, order, Count, exchange, panel);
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
  RunPhases(ranking, indices, order, Count, exchange, panel);
}

// The keys become ranks, which SortRanksAndWrite sorts and writes back as values.
void THeapSort::SortRanks(TStatusPanel* panel) {
  const auto count = static_cast<std::size_t>(Count);
  std::uint32_t* const ranks = Heap.As<std::uint32_t>() + RankLeadingSlots;
  FillSlots(count, panel, [this, ranks](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) ranks[k] = RankOf(k);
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

THeapSortStrings::THeapSortStrings(TStringList* list, THeapSortStringsCompare compare)
    : List(list),
      Count(ListCount(list)),
      Compare(compare != nullptr ? compare : DefaultCompareStrings),
      ByKeys(Compare == DefaultCompareStrings),
      Heap(ByKeys ? THeapArray::For<TextNode>(TextLeadingSlots + static_cast<std::size_t>(Count))
                  : THeapArray::For<int>(static_cast<std::size_t>(Count))),
      Order(THeapArray::For<int>(static_cast<std::size_t>(Count))) {}

void THeapSortStrings::Sort(TStatusPanel* panel) {
  const auto count = static_cast<std::size_t>(Count);
  ListExchange exchange{List};
  int* const order = Order.As<int>();
  if (!ByKeys) {
    const auto compare = [this](int i, int j) { return Compare(List, i, j); };
    const auto noPrefetch = [](int) {};
    ComparedIndices ranking(compare, noPrefetch, false);
    int* const indices = Heap.As<int>();
    std::iota(indices, indices + count, 0);
    return RunPhases(ranking, indices, order, Count, exchange, panel);
  }
  // Where two keys are equal, the texts decide, as DefaultCompareStrings(list, b, a) does.
  const auto compareTexts = [this](int a, int b) { return List->CompareTexts(a, b); };
  TextNode* const nodes = Heap.As<TextNode>() + TextLeadingSlots;
  // Items that rank equal have equal UTF-16 texts, which a TStringList keeps as the same bytes
  // (its canonical form: bytes that formed no sequence became U+FFFD's). Unless an object tells
  // them apart, or a derived list sees the exchanges, no order among them shows, and the D-ary
  // heap may take them in any order; otherwise today's binary heap keeps today's result.
  if (List->HasObjects() || typeid(*List) != typeid(TStringList)) {
    FillSlots(count, panel, [this, nodes](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const int item = static_cast<int>(k);
        nodes[k] = TextNode{List->SortKey(item), item};
      }
    });
    TextKeys ranking(compareTexts);
    return RunPhases(ranking, nodes, order, Count, exchange, panel);
  }
  const index_heap::PackedTexts ranking(count, compareTexts);
  std::uint64_t* const packed = Heap.As<std::uint64_t>() + PackedTextLeadingSlots;
  FillSlots(count, panel, [this, packed, &ranking](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const int item = static_cast<int>(k);
      packed[k] = ranking.NodeOf(List->SortKey(item), item);
    }
  });
  const auto outranks = [ranking](std::uint64_t a, std::uint64_t b) {
    return ranking.Outranks(a, b);
  };
  auto report = ReporterFor(panel, Count);
  const std::size_t split = BuildAndDrainAscending<TextArity>(packed, count, outranks, report);
  WorkSlots(count, panel, [packed, split, count, order, &ranking, &outranks] {
    index_heap::HighestFirst highest(packed, split, count, outranks);
    for (std::size_t i = 0; i < count; ++i) order[i] = ranking.ElementOf(highest.Next());
  });
  // The packed nodes are spent: their room takes the items in their new order.
  GatherInOrder(*List, nodes, order, count, panel, report);
}

int HeapSortArray(void* data, int itemSize, int count, THeapSortCompare compare,
                  TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSort(data, itemSize, count, compare).Sort(panel); });
}

int HeapSortList(TStringList* list, THeapSortStringsCompare compare, TStatusPanel* panel) noexcept {
  return OneOrZero([&] { THeapSortStrings(list, compare).Sort(panel); });
}
