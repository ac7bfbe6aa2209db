// SPDX-License-Identifier: GPL-3.0-or-later
// What a heap slot holds, and how two slots are ranked: the Rankings of IndexHeapSort.
//
// A Ranking supplies
//   Node                          a slot's content: an element index, perhaps with its key
//   IsEmpty(node), Empty()        the mark of a slot the drain has emptied
//   ElementOf(node)               the element a filled node names
//   Outranks(a, b)                whether filled node a outranks filled node b; for a
//                                 comparator of the engine's contract this is compare(b, a) < 0
//   PromotedChild(heap, left)     the slot of the child that refills a hole whose children are
//                                 in slots left and left + 1: the right one when only it is
//                                 filled, or both are and it outranks the left; else the left
//                                 one (a tie promotes the left)
//   PrefetchBelow(heap, left, count)  asks for what the levels below the children in slots
//                                 left and left + 1 will read
//
// ComparedIndices keeps element indices alone and asks the caller's comparator at every
// comparison. PackedKeys and TextKeys serve comparators whose decision is known in advance: each
// node carries its element's key beside its index, so ranking two nodes reads no element at all.
// Standard library only, with GCC's and clang's always_inline attribute for the prefetching
// helpers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "CoreAssert.h"
#include "MemoryTuning.h"

namespace index_heap {

// The first of the 2^levels slots that lie levels below the hole whose left child is in slot
// left (levels >= 1).
constexpr std::size_t FirstSlotBelow(std::size_t left, unsigned levels) {
  return ((left + 1) << (levels - 1)) - 1;
}

// PromotedChild of a Ranking whose empty slots carry a mark apart from the ranks: an empty child
// is never ranked, and a tie promotes the left one.
template <class Ranking>
std::size_t PromotedOfMarked(const Ranking& ranking, const typename Ranking::Node* heap,
                             std::size_t left) {
  const auto& leftNode = heap[left];
  const auto& rightNode = heap[left + 1];
  if (Ranking::IsEmpty(rightNode)) return left;
  if (Ranking::IsEmpty(leftNode)) return left + 1;
  return ranking.Outranks(rightNode, leftNode) ? left + 1 : left;
}

// Element indices ranked by calling compare(i, j), negative when element j outranks element i.
// With prefetchElements, PrefetchBelow also asks prefetchElement(k) for the elements the next
// comparison but one reads.
template <class Compare, class ElementPrefetch>
class ComparedIndices {
 public:
  using Node = int;
  static constexpr Node EmptySlot = -1;

  ComparedIndices(Compare compare, ElementPrefetch prefetchElement, bool prefetchElements)
      : compare_(compare), prefetchElement_(prefetchElement), prefetchElements_(prefetchElements) {}

  static bool IsEmpty(Node node) { return node == EmptySlot; }
  static Node Empty() { return EmptySlot; }
  static int ElementOf(Node node) { return node; }

  bool Outranks(Node a, Node b) const { return compare_(b, a) < 0; }

  std::size_t PromotedChild(const Node* heap, std::size_t left) const {
    return PromotedOfMarked(*this, heap, left);
  }

  // Asks for the slots three levels below the hole, whose elements the next level asks for, and,
  // with prefetchElements, for the elements two levels below the hole, of which the next
  // comparison takes a pair. Only filled slots name elements, so only elements of the array are
  // asked for.
  [[gnu::always_inline]] void PrefetchBelow(const Node* heap, std::size_t left,
                                            std::size_t count) const {
    const std::size_t grandchildren = FirstSlotBelow(left, 2);  // four adjacent slots
    if (grandchildren >= count) return;
    if (prefetchElements_) {
      const std::size_t end = std::min(grandchildren + 4, count);
      for (std::size_t g = grandchildren; g < end; ++g) {
        if (heap[g] != EmptySlot) prefetchElement_(heap[g]);
      }
    }
    const std::size_t greatGrandchildren = FirstSlotBelow(left, 3);  // eight adjacent slots
    if (greatGrandchildren < count) __builtin_prefetch(heap + greatGrandchildren);
  }

 private:
  Compare compare_;
  ElementPrefetch prefetchElement_;
  bool prefetchElements_;
};

// Slots this many levels below a hole are asked for while the hole's children are ranked: their
// cache misses then overlap the levels in between. Measured on 1M 32-bit keys (8-byte nodes, the
// whole sort, best of 9, alternating builds): no asking 187 ms, 3 levels 127-145, 4 levels
// 119-157, 5 levels 114-150, 6 levels 143-163; std::make_heap + sort_heap 117-133.
constexpr unsigned KeyPrefetchLevels = 5;

// Elements ranked by a 32-bit rank each, the higher outranking, kept in the node beside the
// element's index. A node is the filled bit (63), the rank (62 ... 31) and the element (30 ... 0);
// an empty node is 0. Nodes shifted right by 31 compare as their ranks when both are filled, and
// a filled node above an empty one, so one comparison picks the child that refills a hole.
class PackedKeys {
 public:
  using Node = std::uint64_t;

  // element is in 0 ... INT_MAX - 1.
  static Node NodeOf(std::uint32_t rank, int element) {
    HEAPSORT_ASSERT(element >= 0);
    return FilledBit | std::uint64_t{rank} << ElementBits | static_cast<std::uint64_t>(element);
  }

  static bool IsEmpty(Node node) { return node < FilledBit; }
  static Node Empty() { return 0; }
  static int ElementOf(Node node) { return static_cast<int>(node & ElementMask); }

  static bool Outranks(Node a, Node b) { return (a >> ElementBits) > (b >> ElementBits); }

  // An empty node ranks below every filled one, so one comparison serves every case. The slot is
  // computed, not branched to: which child wins is as good as random, and a mispredicted branch
  // at every level cost more than the rest of the level (1M keys: 187 ms branching, 126 ms not).
  static std::size_t PromotedChild(const Node* heap, std::size_t left) {
    return left + std::size_t{Outranks(heap[left + 1], heap[left])};
  }

  [[gnu::always_inline]] static void PrefetchBelow(const Node* heap, std::size_t left,
                                                   std::size_t count) {
    memory_tuning::PrefetchSlots(heap, FirstSlotBelow(left, KeyPrefetchLevels),
                                 std::size_t{1} << KeyPrefetchLevels, count);
  }

 private:
  static constexpr unsigned ElementBits = 31;
  static constexpr std::uint64_t ElementMask = (std::uint64_t{1} << ElementBits) - 1;
  static constexpr std::uint64_t FilledBit = std::uint64_t{1} << 63;
};

// A text's node: its prefix key and its element.
struct TextNode {
  std::uint64_t key;
  int element;  // TextKeys::EmptySlot once drained
};

// Texts ranked by a 64-bit prefix key each, kept in the node beside the element's index, the
// smaller key outranking; where the keys are equal, compareTexts(a, b) decides, negative when
// text a sorts before text b. Keys that differ must order their texts as compareTexts does.
template <class CompareTexts>
class TextKeys {
 public:
  using Node = TextNode;
  static constexpr int EmptySlot = -1;

  explicit TextKeys(CompareTexts compareTexts) : compareTexts_(compareTexts) {}

  static Node NodeOf(std::uint64_t key, int element) { return {key, element}; }
  static bool IsEmpty(const Node& node) { return node.element == EmptySlot; }
  static Node Empty() { return {0, EmptySlot}; }
  static int ElementOf(const Node& node) { return node.element; }

  bool Outranks(const Node& a, const Node& b) const {
    if (a.key != b.key) return a.key < b.key;
    return compareTexts_(a.element, b.element) < 0;
  }

  std::size_t PromotedChild(const Node* heap, std::size_t left) const {
    return PromotedOfMarked(*this, heap, left);
  }

  [[gnu::always_inline]] static void PrefetchBelow(const Node* heap, std::size_t left,
                                                   std::size_t count) {
    memory_tuning::PrefetchSlots(heap, FirstSlotBelow(left, TextPrefetchLevels),
                                 std::size_t{1} << TextPrefetchLevels, count);
  }

 private:
  // Twice the bytes a node, so one level fewer than PackedKeys for the same lines.
  static constexpr unsigned TextPrefetchLevels = KeyPrefetchLevels - 1;

  CompareTexts compareTexts_;
};

}  // namespace index_heap
