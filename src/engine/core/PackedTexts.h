// SPDX-License-Identifier: GPL-3.0-or-later
// The text node of the D-ary heaps: a text's prefix key and its index packed into 64 bits, and
// how two such nodes are ranked. Standard library only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "CoreAssert.h"

namespace key_heap {

// Texts packed one to a 64-bit node for the D-ary heap: the top bits of a 64-bit prefix key above
// the element's index, which takes the fewest bits that hold every index of count elements. The
// key's top bits are a prefix of it, so where they differ they order the texts as the key does;
// where they are equal, compareTexts(a, b) decides, negative when text a sorts before text b. Half
// a text node's room, so a cache line holds eight; the fewer key bits only mean more ties.
template <class CompareTexts>
class PackedTexts {
 public:
  using Node = std::uint64_t;

  PackedTexts(std::size_t count, CompareTexts compareTexts)
      : indexMask_((Node{1} << (count > 1 ? std::bit_width(count - 1) : 1)) - 1),
        compareTexts_(compareTexts) {}

  // key orders the texts where keys differ; element is in 0 ... count - 1, which the index's bits
  // hold: a wider one would reach into the key and name another element.
  Node NodeOf(std::uint64_t key, int element) const {
    HEAPSORT_ASSERT(element >= 0 && static_cast<Node>(element) <= indexMask_);
    return (key & ~indexMask_) | static_cast<Node>(element);
  }
  int ElementOf(Node node) const { return static_cast<int>(node & indexMask_); }

  // The smaller key first: where the keys' bits differ, so do the nodes, in the same order.
  bool Outranks(Node a, Node b) const {
    if ((a ^ b) > indexMask_) return a < b;
    return compareTexts_(ElementOf(a), ElementOf(b)) < 0;
  }

 private:
  Node indexMask_;  // the index's bits
  CompareTexts compareTexts_;
};

}  // namespace key_heap
