// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryTuning.h"

#include <sys/mman.h>

#include <new>

namespace memory_tuning {

// Small arrays get cache-line alignment, large ones whole huge pages; the deleter stores whichever
// alignment was used.
TIndexArray AllocateIndices(int count) {
  const std::size_t bytes = std::max<std::size_t>(static_cast<std::size_t>(count) * sizeof(int), 1);
  if (bytes < HugeIndexArrayBytes) {
    const std::align_val_t alignment{CacheLineBytes};
    return TIndexArray(static_cast<int*>(::operator new(bytes, alignment)), {alignment});
  }
  // Rounds up to whole huge pages: 300,000 four-byte ints take 1,200,000 bytes, which become
  // 2,097,152.
  const std::size_t rounded = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
  const std::align_val_t alignment{HugePageBytes};
  void* memory = ::operator new(rounded, alignment);
#ifdef MADV_HUGEPAGE
  madvise(memory, rounded, MADV_HUGEPAGE);  // advice only: without huge pages it is just slower
#endif
  return TIndexArray(static_cast<int*>(memory), {alignment});
}

}  // namespace memory_tuning

// The alignment must equal the one passed to operator new; a mismatch is undefined behaviour.
void TIndexArrayDeleter::operator()(int* indices) const noexcept {
  ::operator delete(indices, alignment);
}
