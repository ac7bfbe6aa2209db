// SPDX-License-Identifier: GPL-3.0-or-later
// The heap sort's core, which never moves an element while it works out the order:
//   phase 1 inserts the elements' nodes one at a time into a binary heap (SiftUp);
//   phase 2 takes the root Count times into the output order; the hole it leaves sinks along
//           the outranking children (FillHole) and the slot where it ends is marked empty
//           instead of being refilled from the end;
//   phase 3 permutes the elements in place, each exchange putting one at its final position.
// What a node holds and how two nodes are ranked is a Ranking's business (HeapNodes.h); how two
// elements are exchanged is the caller's. Standard library only, with GCC's and clang's
// __builtin_prefetch for reading ahead.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "CoreAssert.h"

namespace index_heap {

enum Phase { BuildPhase = 1, DrainPhase = 2, ApplyPhase = 3 };

// Progress is reported where i has its low eight bits and bit 11 clear: eight reports 256 steps
// apart, then a gap of 2304 steps, and again.
constexpr std::size_t ProgressMask = 0x8FF;

constexpr bool IsReportPosition(std::size_t i) {
  return (i & ProgressMask) == 0;
}

// The mask's lowest run of set bits: report positions are multiples of one more than this.
constexpr std::size_t ReportSpacingMask = ProgressMask & ~(ProgressMask + 1);

// The first report position at or after i.
constexpr std::size_t ReportPositionFrom(std::size_t i) {
  while (!IsReportPosition(i)) i = (i | ReportSpacingMask) + 1;  // the next multiple of spacing
  return i;
}

// Phase 3 asks for what it will exchange this many steps later: far enough ahead for a cache miss
// to resolve, near enough that the order has rarely changed there in between.
constexpr std::size_t StepsAhead = 16;

// Phase 3: permutes the elements in place, order holding the element of each output position.
// First positionMemory (room for count ints) becomes the map from present position to final
// position and order the map from final position to present position; each exchange then puts
// one element at its final position and keeps both maps true.
template <class Exchange, class Report>
void ApplyOrder(void* positionMemory, int* order, std::size_t count, Exchange& exchange,
                Report& report) {
  if (count < 2) return;  // no step, and no memory to map with when there is no element
  int* const position = ::new (positionMemory) int[count];
  for (std::size_t k = 0; k < count; ++k) {
    HEAPSORT_ASSERT(order[k] >= 0 && static_cast<std::size_t>(order[k]) < count);
    position[order[k]] = static_cast<int>(k);
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (IsReportPosition(i)) report(ApplyPhase, i);
    if (i + StepsAhead < count) {
      // Each exchange rewrites two entries of order, so this most often still names the element
      // that step exchanges.
      const int later = order[i + StepsAhead];
      __builtin_prefetch(position + later);
      exchange.Prefetch(later);
    }
    const auto j = static_cast<std::size_t>(order[i]);
    if (j == i) continue;
    exchange.Swap(static_cast<int>(i), static_cast<int>(j));
    std::swap(position[i], position[j]);
    const auto t = static_cast<std::size_t>(position[j]);
    std::swap(order[t], order[i]);
  }
}

// Sorts count elements. heap holds count nodes, slot k naming element k; order has room for
// count element indices and receives the output order, highest rank first. A Ranking (see
// HeapNodes.h) ranks the nodes; exchange.Swap(a, b) exchanges elements a and b and
// exchange.Prefetch(k) may ask for element k ahead of its exchange; report(phase, i) hears the
// progress at the report positions. Exceptions from any of them pass through; until phase 3 no
// element has moved. The memory of heap serves as phase 3's position map.
template <class Ranking, class Exchange, class Report>
class IndexHeapSort {
 public:
  using Node = typename Ranking::Node;
  static_assert(sizeof(Node) >= sizeof(int), "phase 3 keeps an int per slot");

  IndexHeapSort(Ranking& ranking, Node* heap, int* order, std::size_t count, Exchange& exchange,
                Report& report)
      : ranking_(ranking),
        heap_(heap),
        order_(order),
        count_(count),
        exchange_(exchange),
        report_(report) {}

  void Sort() {
    BuildHeap();
    DrainHeap();
    ApplyOrder();
  }

 private:
  void BuildHeap();
  void SiftUp(std::size_t slot);
  void DrainHeap();
  void FillHole(std::size_t slot);
  void ApplyOrder();

  Ranking& ranking_;
  Node* heap_;
  int* order_;
  std::size_t count_;
  Exchange& exchange_;
  Report& report_;
};

// Phase 1: inserts elements 1 ... count - 1 one at a time into the heap rooted at element 0.
// Slot i already holds element i.
template <class Ranking, class Exchange, class Report>
void IndexHeapSort<Ranking, Exchange, Report>::BuildHeap() {
  for (std::size_t i = 1; i < count_; ++i) {
    if (IsReportPosition(i)) report_(BuildPhase, i);
    SiftUp(i);
  }
}

// Moves the node in slot up while it outranks its parent's; equal nodes stay put.
template <class Ranking, class Exchange, class Report>
void IndexHeapSort<Ranking, Exchange, Report>::SiftUp(std::size_t slot) {
  while (slot > 0) {  // a loop, so deep heaps cannot exhaust the stack
    const std::size_t parent = (slot - 1) / 2;
    if (!ranking_.Outranks(heap_[slot], heap_[parent])) return;
    std::swap(heap_[parent], heap_[slot]);
    slot = parent;
  }
}

// Phase 2: takes the root count times, recording its element in order, and refills the hole it
// leaves.
template <class Ranking, class Exchange, class Report>
void IndexHeapSort<Ranking, Exchange, Report>::DrainHeap() {
  for (std::size_t i = 0; i < count_; ++i) {
    if (IsReportPosition(i)) report_(DrainPhase, i);
    order_[i] = Ranking::ElementOf(heap_[0]);
    FillHole(0);
  }
}

// Refills slot, whose node has just been taken, from its outranking child, and that child's slot
// in turn, down to a slot with no filled child, which becomes empty. Nodes are ranked only where
// both children are filled; a tie promotes the left child.
template <class Ranking, class Exchange, class Report>
void IndexHeapSort<Ranking, Exchange, Report>::FillHole(std::size_t slot) {
  Node* const heap = heap_;
  const std::size_t count = count_;
  std::size_t hole = slot;
  // Down the levels where the hole has both children; a loop, so deep heaps cannot exhaust the
  // stack. In size_t, as 2 * hole + 2 overflows int for the largest counts.
  for (std::size_t left = 2 * hole + 1; left + 1 < count; left = 2 * hole + 1) {
    ranking_.PrefetchBelow(heap, left, count);
    const std::size_t child = ranking_.PromotedChild(heap, left);
    if (Ranking::IsEmpty(heap[child])) break;  // both children empty
    heap[hole] = heap[child];
    hole = child;
  }
  // The last slot of the heap may be a left child without a sibling.
  const std::size_t left = 2 * hole + 1;
  if (left < count && !Ranking::IsEmpty(heap[left])) {
    heap[hole] = heap[left];
    hole = left;
  }
  heap[hole] = Ranking::Empty();
}

// Phase 3: the free ApplyOrder, the heap's memory (all empty by now) serving as its map.
template <class Ranking, class Exchange, class Report>
void IndexHeapSort<Ranking, Exchange, Report>::ApplyOrder() {
  index_heap::ApplyOrder(static_cast<void*>(heap_), order_, count_, exchange_, report_);
}

// Runs the three phases; see IndexHeapSort.
template <class Ranking, class Exchange, class Report>
void SortIndices(Ranking& ranking, typename Ranking::Node* heap, int* order, std::size_t count,
                 Exchange& exchange, Report& report) {
  IndexHeapSort<Ranking, Exchange, Report>(ranking, heap, order, count, exchange, report).Sort();
}

}  // namespace index_heap
