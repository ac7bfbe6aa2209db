// SPDX-License-Identifier: GPL-3.0-or-later
// How the sorters meet the memory: where their index arrays live, what they ask for ahead of
// use, and how elements are exchanged. None of it changes a comparison, an exchange or a report;
// each value below is the one that measured fastest, with the measurement beside it. Only
// Myheapsort.cpp includes this file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Myheapsort.h"

namespace memory_tuning {

// Index arrays of at least HugeIndexArrayBytes start on a huge page and ask for transparent huge
// pages: the heap phases read them at random, and with 4 KiB pages most of those reads also miss
// the TLB (1M ints sort about 15 % faster with them). Smaller arrays would waste most of a huge
// page.
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
constexpr std::size_t HugeIndexArrayBytes = std::size_t{1} << 20;

constexpr int CacheLineBytes = 64;

// Elements spread over more than this are mostly in no cache when the lower levels of the heap
// compare them, so asking for them a level ahead pays although half the requests go unused. Over
// less, most are cached, and the requests cost more than they save. Measured: 4 MiB of ints 11 %
// and 8 MiB of 8-byte elements 5 % slower with the requests, 16 MiB of ints or of 16-byte
// elements 8 % faster.
constexpr std::int64_t FarDataBytes = std::int64_t{8} << 20;

// Phase 3 asks for what it will exchange this many steps later: far enough ahead for a cache miss
// to resolve, near enough that Order has rarely changed there in between.
constexpr int StepsAhead = 16;
// It asks for at most this much of an element, line by line; the processor's own prefetcher
// follows longer copies.
constexpr int ExchangePrefetchBytes = 1024;

// An uninitialised array of count >= 0 ints, cache-line aligned, or from HugeIndexArrayBytes on
// rounded up to whole huge pages and advised to use them; raises std::bad_alloc when there is no
// memory for it. Through operator new, like every other allocation of the program, so a replaced
// allocator sees it.
TIndexArray AllocateIndices(int count);

// Exchanges the first N bytes at a and b, in registers for the widths of built-in types.
template <std::size_t N>
void SwapBytes(std::byte* a, std::byte* b) {
  std::byte t[N];
  std::memcpy(t, a, N);
  std::memcpy(a, b, N);
  std::memcpy(b, t, N);
}

// Exchanges size bytes at a and b: the common widths in registers (a call of memcpy per copy
// costs more than the copy), others through temp, which holds at least size bytes.
inline void ExchangeBytes(std::byte* a, std::byte* b, std::size_t size, std::byte* temp) {
  switch (size) {
    case 2:
      return SwapBytes<2>(a, b);
    case 4:
      return SwapBytes<4>(a, b);
    case 8:
      return SwapBytes<8>(a, b);
    default:
      break;
  }
  std::memcpy(temp, a, size);
  std::memcpy(a, b, size);
  std::memcpy(b, temp, size);
}

}  // namespace memory_tuning

// While the children in slots left and left + 1 are compared, asks for the slots three levels
// below the hole, whose elements PrefetchBelow asks for at the next level, and, with items, for
// the elements two levels below the hole, of which the next comparison takes a pair. Their cache
// misses then overlap the comparison instead of following it. Only filled slots name elements,
// so only elements of the array are asked for.
template <class Sorter>
void TIndexHeapSort<Sorter>::PrefetchBelow(std::size_t left, bool items) const {
  const int* heap = Heap.get();
  const auto count = static_cast<std::size_t>(Count);
  const std::size_t grandchildren = 2 * left + 1;  // four adjacent slots
  if (grandchildren >= count) return;
  if (items) {
    const std::size_t end = std::min(grandchildren + 4, count);
    for (std::size_t g = grandchildren; g < end; ++g) {
      if (heap[g] != EmptySlot) Self().PrefetchItem(heap[g]);
    }
  }
  const std::size_t greatGrandchildren = 2 * grandchildren + 1;  // eight adjacent slots
  if (greatGrandchildren < count) __builtin_prefetch(heap + greatGrandchildren);
}

// Asks for the lines of element k that an exchange copies, up to ExchangePrefetchBytes.
void THeapSort::PrefetchWholeItem(int k) const {
  using namespace memory_tuning;
  const std::byte* item = Item(k);
  const int bytes = std::min(ItemSize, ExchangePrefetchBytes);
  for (int offset = 0; offset < bytes; offset += CacheLineBytes) __builtin_prefetch(item + offset);
  __builtin_prefetch(item + bytes - 1);  // the last line, when the element starts inside one
}
