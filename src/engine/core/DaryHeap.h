// SPDX-License-Identifier: GPL-3.0-or-later
// The heap sort for keys whose order no caller can observe (namespace key_heap: heaps of keys): the
// sorters' own comparators, where nodes that rank equal stand for elements that come out as the
// same bytes (the engine's sorters say when that holds). Then only the sorted result is visible,
// never which comparisons made it, and the heap may be laid out for the memory instead of for a
// binary heap's sequence of calls:
//   phase 1 inserts the nodes one at a time into a D-ary heap (SiftUp), D children sharing one
//           cache line;
//   phase 2 takes the root Count times; the heap shrinks by one slot each time, the hole sinking
//           along the outranking children to a leaf and the last node rising into it from there
//           (a bottom-up drain: one comparison fewer per level than sifting the last node down);
//   phase 3 is the caller's, as it is with IndexHeap.h, and reports at the same positions.
// The progress reports are those of IndexHeapSort, at the same positions in the same order.
// Standard library only, with GCC's and clang's __builtin_prefetch for reading ahead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>

#include "CoreAssert.h"
#include "IndexHeap.h"
#include "MemoryTuning.h"

namespace key_heap {

using index_heap::ApplyPhase;
using index_heap::BuildPhase;
using index_heap::DrainPhase;
using index_heap::IsReportPosition;
using index_heap::Phase;

// A heap of Node whose slot k has the children D * k + 1 ... D * k + D. outranks(a, b) tells
// whether node a outranks node b; which of two nodes that rank equal is taken first is left
// open.
template <class Node, std::size_t D, class Outranks>
class DaryHeap {
 public:
  static_assert(D >= 2 && (D & (D - 1)) == 0, "a power of two, so a group fills whole lines");

  // Slots to leave before slot 0 in cache-line-aligned memory so that each group of children
  // starts on a group's boundary: slot 1 then does, and every D slots after it.
  static constexpr std::size_t GroupAlignment =
      std::min(D * sizeof(Node), memory_tuning::CacheLineBytes);
  static_assert(GroupAlignment % sizeof(Node) == 0);
  static constexpr std::size_t LeadingSlots = GroupAlignment / sizeof(Node) - 1;

  // Keeps a copy of outranks, which each step copies once more: a copy on the stack of the step
  // cannot alias the nodes it writes, so the compiler keeps what outranks holds in registers.
  DaryHeap(Node* heap, const Outranks& outranks) : heap_(heap), outranks_(outranks) {}

  // Moves the node in slot up while it outranks its parent; slots 0 ... slot - 1 are a heap.
  void SiftUp(std::size_t slot) const {
    const Outranks outranks = outranks_;
    RiseFrom(slot, heap_[slot], outranks);
  }

  // Takes the root of the heap of size slots (size >= 1), which shrinks to size - 1 slots.
  Node TakeRoot(std::size_t size) const {
    HEAPSORT_ASSERT(size >= 1);
    const Outranks outranks = outranks_;
    Node* const heap = heap_;
    const Node top = heap[0];
    const std::size_t remaining = size - 1;
    std::size_t hole = 0;
    // Down the levels whose group of children is complete; a loop, so deep heaps cannot exhaust
    // the stack.
    for (std::size_t first = 1; first + D <= remaining; first = D * hole + 1) {
      const std::size_t best = BestOfGroup(first, remaining, outranks);
      heap[hole] = heap[best];
      hole = best;
    }
    // The last group may be partial.
    const std::size_t first = D * hole + 1;
    if (first < remaining) {
      std::size_t best = first;
      for (std::size_t child = first + 1; child < remaining; ++child) {
        if (outranks(heap[child], heap[best])) best = child;
      }
      heap[hole] = heap[best];
      hole = best;
    }
    RiseFrom(hole, heap[remaining], outranks);
    return top;
  }

 private:
  // The outranking slot of the complete group first ... first + D - 1 of a heap of size slots.
  // The best node so far stays in a register rather than being read back through its slot, and
  // the choice is computed, not branched to, as which child wins is as good as random. Asks
  // meanwhile for the groups of the group's children, one of which the next level reads.
  [[gnu::always_inline]] std::size_t BestOfGroup(std::size_t first, std::size_t size,
                                                 const Outranks& outranks) const {
    const Node* const group = heap_ + first;
    memory_tuning::PrefetchSlots(heap_, D * first + 1, D * D, size);
    std::size_t best = 0;
    Node bestNode = group[0];
    for (std::size_t child = 1; child < D; ++child) {
      const Node node = group[child];
      const bool higher = outranks(node, bestNode);
      if constexpr (sizeof(Node) == 8) {
        // Masks for 64-bit nodes, the packed texts whose ties fall back on a call: with a
        // conditional, the compiler branched on the choice itself (1M text lines, both heaps:
        // 77 ms branching, 56 ms with masks). Narrower ranks keep the compiler's conditional
        // moves, faster there (1M 32-bit ranks: 29 ms against 37 with masks).
        const auto take = std::size_t{0} - std::size_t{higher};
        bestNode ^= (bestNode ^ node) & static_cast<Node>(take);
        best ^= (best ^ child) & take;
      } else {
        bestNode = higher ? node : bestNode;
        best = higher ? child : best;
      }
    }
    return first + best;
  }

  // Puts node into the hole at slot, or above it while it outranks the hole's parent.
  [[gnu::always_inline]] void RiseFrom(std::size_t slot, const Node node,
                                       const Outranks& outranks) const {
    Node* const heap = heap_;
    while (slot > 0) {
      const std::size_t parent = (slot - 1) / D;
      if (!outranks(node, heap[parent])) break;
      heap[slot] = heap[parent];
      slot = parent;
    }
    heap[slot] = node;
  }

  Node* heap_;
  Outranks outranks_;
};

// Whether the count nodes at heap are a D-ary heap: no node outranked by one of its children.
template <std::size_t D, class Node, class Outranks>
bool IsDaryHeap(const Node* heap, std::size_t count, const Outranks& outranks) {
  for (std::size_t child = 1; child < count; ++child) {
    if (outranks(heap[child], heap[(child - 1) / D])) return false;
  }
  return true;
}

// The heaps whose order after phase 1 the builds that test check: a pass over them costs little
// beside the sort of so few nodes, and every level boundary of the 8-ary heaps lies below it.
constexpr std::size_t HeapCheckedUpTo = std::size_t{1} << 16;

// Phase 1 over heap, which holds count nodes: inserts nodes 1 ... count - 1 into the heap rooted
// at node 0. pace(BuildPhase, i) is asked before node i goes in and once more with i = count at
// the end; when it answers false the build gives up, the nodes left in no particular order, and
// false is returned.
template <std::size_t D, class Node, class Outranks, class Pace>
bool BuildHeap(Node* heap, std::size_t count, const Outranks& outranks, Pace& pace) {
  const DaryHeap<Node, D, Outranks> dary(heap, outranks);
  for (std::size_t i = 1; i < count; ++i) {
    if (!pace(BuildPhase, i)) return false;
    dary.SiftUp(i);
  }
  HEAPSORT_ASSERT(count > HeapCheckedUpTo || IsDaryHeap<D>(heap, count, outranks));
  return pace(BuildPhase, count);
}

// Phase 2 over the heap of count nodes at heap: takes the root count times, the i-th node taken
// going into slot count - 1 - i, which the heap gives up as it takes it, so that the nodes end in
// ascending order. pace(DrainPhase, i) is asked before the i-th is taken and once more with
// i = count; false gives up as BuildHeap's pace does.
template <std::size_t D, class Node, class Outranks, class Pace>
bool DrainInPlace(Node* heap, std::size_t count, const Outranks& outranks, Pace& pace) {
  const DaryHeap<Node, D, Outranks> dary(heap, outranks);
  for (std::size_t i = 0; i < count; ++i) {
    if (!pace(DrainPhase, i)) return false;
    heap[count - 1 - i] = dary.TakeRoot(count - i);
  }
  return pace(DrainPhase, count);
}

// Phases 1 and 2 in place, paced as BuildHeap and DrainInPlace are: true with the count nodes at
// heap in ascending order, false once pace gave up. The one skeleton of every D-ary sort.
template <std::size_t D, class Node, class Outranks, class Pace>
bool SortInPlace(Node* heap, std::size_t count, const Outranks& outranks, Pace& pace) {
  return BuildHeap<D>(heap, count, outranks, pace) && DrainInPlace<D>(heap, count, outranks, pace);
}

// Phases 1 and 2 in place on this thread, the count nodes at heap ending ascending, while
// report(phase, i) hears the progress at IndexHeapSort's positions. Exceptions pass through.
template <std::size_t D, class Node, class Outranks, class Report>
void BuildAndDrain(Node* heap, std::size_t count, const Outranks& outranks, Report& report) {
  const auto reportAtPositions = [count, &report](Phase phase, std::size_t i) {
    if (IsReportPosition(i) && i < count) report(phase, i);
    return true;
  };
  SortInPlace<D>(heap, count, outranks, reportAtPositions);
}

// Phase 3 for results written in order: write(i) puts the element of output position i in
// place, for i = 0 ... count - 1, reporting where IndexHeapSort's phase 3 does. Output positions
// are written over the input, so a report that raises would leave some elements twice and others
// lost: the writing then completes and the exception passes on after it.
template <class Write, class Report>
void WriteInOrder(std::size_t count, Write& write, Report& report) {
  if (count < 2) return;  // one element is in place, as phase 3 leaves it
  std::exception_ptr failure;
  for (std::size_t i = 0; i < count; ++i) {
    if (!failure && i + 1 < count && IsReportPosition(i)) {
      try {
        report(ApplyPhase, i);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    write(i);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace key_heap
