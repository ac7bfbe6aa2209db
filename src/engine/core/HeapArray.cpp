// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeapArray.h"

#include "MemoryTuning.h"

// Frees an array with the byte count stored at its allocation, since the release derives the
// alignment from that count.
void THeapArrayRelease::operator()(std::byte* memory) const noexcept {
  memory_tuning::ReleaseHeapArray(memory, bytes);
}

THeapArray::THeapArray(std::size_t bytes) {
  if (bytes == 0) return;
  memory_ = {memory_tuning::AllocateHeapArray(bytes), THeapArrayRelease{bytes}};
}
