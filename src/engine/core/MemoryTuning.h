// SPDX-License-Identifier: GPL-3.0-or-later
// How the sorters meet the memory: where their heap arrays live, when they ask for elements ahead
// of use, and how elements are exchanged. None of it changes a comparison, an exchange or a
// report; each value below is the one that measured fastest, with the measurement beside it.
// Constants and free functions only; GCC's and clang's __builtin_prefetch asks for memory ahead.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace memory_tuning {

// Heap arrays of at least HugeArrayBytes start on a huge page and ask for transparent huge
// pages: the heap phases read them at random, and with 4 KiB pages most of those reads also miss
// the TLB (1M ints sort about 15 % faster with them). Smaller arrays would waste most of a huge
// page.
constexpr std::size_t HugePageBytes = std::size_t{2} << 20;
constexpr std::size_t HugeArrayBytes = std::size_t{1} << 20;

constexpr std::size_t CacheLineBytes = 64;

// Elements spread over more than this are mostly in no cache when the lower levels of the heap
// compare them, so asking for them a level ahead pays although half the requests go unused. Over
// less, most are cached, and the requests cost more than they save. Measured: 4 MiB of ints 11 %
// and 8 MiB of 8-byte elements 5 % slower with the requests, 16 MiB of ints or of 16-byte
// elements 8 % faster.
constexpr std::int64_t FarDataBytes = std::int64_t{8} << 20;

// An exchange asks for at most this much of an element, line by line; the processor's own
// prefetcher follows longer copies.
constexpr std::size_t ExchangePrefetchBytes = 1024;

// Uninitialised memory for a heap array of bytes > 0: cache-line aligned, or from HugeArrayBytes
// on rounded up to whole huge pages and advised to use them. Raises std::bad_alloc when there is
// none. Through operator new, like every other allocation of the program, so a replaced
// allocator sees it.
std::byte* AllocateHeapArray(std::size_t bytes);
// Releases what AllocateHeapArray(bytes) returned.
void ReleaseHeapArray(std::byte* memory, std::size_t bytes) noexcept;

// Exchanges the first N bytes at a and b.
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

// Asks for the lines of the size bytes at item that an exchange copies, up to
// ExchangePrefetchBytes.
inline void PrefetchBytes(const std::byte* item, std::size_t size) {
  const std::size_t bytes = size < ExchangePrefetchBytes ? size : ExchangePrefetchBytes;
  for (std::size_t offset = 0; offset < bytes; offset += CacheLineBytes) {
    __builtin_prefetch(item + offset);
  }
  __builtin_prefetch(item + bytes - 1);  // the last line, when the element starts inside one
}

// Asks for the cache lines of slots [first, first + n) that lie inside the heap of count slots.
template <class Node>
[[gnu::always_inline]] inline void PrefetchSlots(const Node* heap, std::size_t first, std::size_t n,
                                                 std::size_t count) {
  if (first >= count) return;
  const std::size_t end = std::min(first + n, count);
  const auto* begin = reinterpret_cast<const char*>(heap + first);
  const auto* last = reinterpret_cast<const char*>(heap + end) - 1;
  for (const char* line = begin; line <= last; line += CacheLineBytes) __builtin_prefetch(line);
  __builtin_prefetch(last);  // the last line, when the run starts inside one
}

}  // namespace memory_tuning
