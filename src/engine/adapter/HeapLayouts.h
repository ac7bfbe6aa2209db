// SPDX-License-Identifier: GPL-3.0-or-later
// The D-ary heaps of the keyed paths whose equal keys stand for equal bytes (see
// THeapSort::KeysAreElements and THeapSortStrings::Sort), and the room before their first slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/DaryHeap.h"
#include "engine/core/HeapNodes.h"

namespace heap_layouts {

// A group of children fills half a cache line of 4-byte ranks or a whole line of 8-byte packed
// text nodes. Ranks: chosen on 10M random 32-bit ranks, phases 1 and 2 alone, process CPU time,
// min of 3 interleaved runs on a loaded 2-core machine: binary std::make_heap + sort_heap 2.61 s;
// D = 4: 2.55 s, D = 8: 2.45-2.67 s, D = 16: 2.56 s, each asking for the groups one level ahead
// (without: D = 8 3.56-3.83 s). Texts: the two heaps of a "Strings" click, 2 cores, 10M lines:
// D = 8 786-841 ms, D = 4 882-1088 ms (1M lines: 51-53 against 45-56 ms); 16-byte nodes, D = 4:
// 1,160-1,190 ms.
constexpr std::size_t RankArity = 8;
constexpr std::size_t TextArity = 8;
using RankOutranks = std::greater<std::uint32_t>;  // the higher rank first
constexpr std::size_t RankLeadingSlots =
    key_heap::DaryHeap<std::uint32_t, RankArity, const RankOutranks>::LeadingSlots;
constexpr std::size_t PackedTextLeadingSlots =
    key_heap::DaryHeap<std::uint64_t, TextArity, const RankOutranks>::LeadingSlots;
// The binary heap's text nodes, which also give phase 3 of a plain list its room, start after
// this many: one node beyond them leaves room for the packed nodes' leading slots.
constexpr std::size_t TextLeadingSlots = PackedTextLeadingSlots / 2 + 1;
static_assert(sizeof(index_heap::TextNode) == 2 * sizeof(std::uint64_t));

}  // namespace heap_layouts
