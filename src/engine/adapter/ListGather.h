// SPDX-License-Identifier: GPL-3.0-or-later
// Phase 3 of a plain string list whose exchanges no caller can see: its items gathered in their
// new order, instead of exchanged along the permutation's cycles.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <span>

#include "SlotWork.h"
#include "engine/core/IndexHeap.h"
#include "vcl/text/StringList.h"

// The items are gathered in their new order into room, which has space for count nodes of Node,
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
  slot_work::WorkSlots<TStringList::Item>(count, panel,
                                          [&list, items] { list.TakeGatheredItems(items); });
}
