// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryTuning.h"

#include <sys/mman.h>

#include <new>

namespace memory_tuning {

namespace {

// Allocates and frees heap arrays whose alignment follows from the byte count alone, so a release
// needs the same count as its allocation.
std::align_val_t AlignmentFor(std::size_t bytes) {
  return std::align_val_t{bytes < HugeArrayBytes ? CacheLineBytes : HugePageBytes};
}

std::size_t RoundedSize(std::size_t bytes) {
  if (bytes < HugeArrayBytes) return bytes;
  // Rounds up to whole huge pages: 1 MiB becomes 2 MiB, 3 MiB becomes 4 MiB.
  return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

}  // namespace

std::byte* AllocateHeapArray(std::size_t bytes) {
  const std::size_t rounded = RoundedSize(bytes);
  // Throws rather than returning null, so the advice below always gets a real block.
  void* memory = ::operator new(rounded, AlignmentFor(bytes));
#ifdef MADV_HUGEPAGE
  // Advice only: without huge pages the sort is just slower.
  if (bytes >= HugeArrayBytes) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<std::byte*>(memory);
}

void ReleaseHeapArray(std::byte* memory, std::size_t bytes) noexcept {
  ::operator delete(memory, AlignmentFor(bytes));
}

}  // namespace memory_tuning
