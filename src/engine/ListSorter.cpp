// SPDX-License-Identifier: GPL-3.0-or-later
// THeapSortStrings: a string list's items sorted through the core, by their sort keys where the
// engine's own comparator is given.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <typeinfo>

#include "Myheapsort.h"
#include "adapter/HeapLayouts.h"
#include "adapter/ListGather.h"
#include "adapter/PanelProgress.h"
#include "adapter/SlotWork.h"
#include "engine/core/HeapNodes.h"
#include "engine/core/IndexHeap.h"
#include "engine/core/PackedTexts.h"
#include "engine/core/TwoHeaps.h"
#include "vcl/Exception.h"
#include "vcl/text/StringList.h"

namespace {

using heap_layouts::PackedTextLeadingSlots;
using heap_layouts::TextArity;
using heap_layouts::TextLeadingSlots;
using index_heap::ComparedIndices;
using index_heap::TextKeys;
using index_heap::TextNode;

// The item count of list; raises for a null list.
int ListCount(const TStringList* list) {
  if (list == nullptr) throw Exception(u"No list to sort");
  return list->Count();
}

// Exchanges the items of a list; the list's items lie wherever it keeps them.
struct ListExchange {
  TStringList* list;

  void Swap(int a, int b) const { list->Exchange(a, b); }
  void Prefetch(int) const {}
};

}  // namespace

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
  auto report = ReporterFor(panel, Count);
  if (!ByKeys) {
    const auto compare = [this](int i, int j) { return Compare(List, i, j); };
    const auto noPrefetch = [](int) {};
    ComparedIndices ranking(compare, noPrefetch, false);
    int* const indices = Heap.As<int>();
    std::iota(indices, indices + count, 0);
    return index_heap::SortIndices(ranking, indices, order, count, exchange, report);
  }
  // Where two keys are equal, the texts decide, as DefaultCompareStrings(list, b, a) does.
  const auto compareTexts = [this](int a, int b) { return List->CompareTexts(a, b); };
  TextNode* const nodes = Heap.As<TextNode>() + TextLeadingSlots;
  // Items that rank equal have equal UTF-16 texts, which a TStringList keeps as the same bytes
  // (its canonical form: bytes that formed no sequence became U+FFFD's). Unless an object tells
  // them apart, or a derived list sees the exchanges, no order among them shows, and the D-ary
  // heap may take them in any order; otherwise today's binary heap keeps today's result.
  if (List->HasObjects() || typeid(*List) != typeid(TStringList)) {
    slot_work::FillSlots<TextNode>(count, panel, [this, nodes](std::size_t begin, std::size_t end) {
      for (std::size_t k = begin; k < end; ++k) {
        const int item = static_cast<int>(k);
        nodes[k] = TextNode{List->SortKey(item), item};
      }
    });
    TextKeys ranking(compareTexts);
    return index_heap::SortIndices(ranking, nodes, order, count, exchange, report);
  }
  const key_heap::PackedTexts ranking(count, compareTexts);
  std::uint64_t* const packed = Heap.As<std::uint64_t>() + PackedTextLeadingSlots;
  slot_work::FillSlots<std::uint64_t>(count, panel,
                                      [this, packed, &ranking](std::size_t begin, std::size_t end) {
                                        for (std::size_t k = begin; k < end; ++k) {
                                          const int item = static_cast<int>(k);
                                          packed[k] = ranking.NodeOf(List->SortKey(item), item);
                                        }
                                      });
  const auto outranks = [ranking](std::uint64_t a, std::uint64_t b) {
    return ranking.Outranks(a, b);
  };
  const std::size_t split = key_heap::SortIntoRuns<TextArity>(
      packed, count, slot_work::InHalves(count), outranks, report);
  slot_work::WorkSlots<std::uint64_t>(
      count, panel, [packed, split, count, order, &ranking, &outranks] {
        key_heap::HighestFirst highest(packed, split, count, outranks);
        for (std::size_t i = 0; i < count; ++i) order[i] = ranking.ElementOf(highest.Next());
      });
  // The packed nodes are spent: their room takes the items in their new order.
  GatherInOrder(*List, nodes, order, count, panel, report);
}
