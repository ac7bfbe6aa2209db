// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the C allocator's entry points of the program it is linked into, and with them those
// of every library it loads (Qt, Scintilla, the C++ runtime), so that one chosen large allocation
// fails as it would when memory runs out: a null result and ENOMEM.
#include "FailingMalloc.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long> remaining{0};  // large allocations left before the one that fails; 0: none
std::atomic<bool> fired{false};
std::size_t threshold = 0;

bool FailsNow(std::size_t size) {
  if (size < threshold || remaining.load(std::memory_order_relaxed) == 0) return false;
  if (remaining.fetch_sub(1) != 1) return false;
  fired = true;
  errno = ENOMEM;
  return true;
}

}  // namespace

void FailNthLargeAllocation(long nth, std::size_t minBytes) {
  threshold = minBytes;
  fired = false;
  remaining = nth;
}

bool LargeAllocationFailed() {
  remaining = 0;
  return fired;
}

extern "C" {

void* malloc(size_t size) {
  return FailsNow(size) ? nullptr : __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  return FailsNow(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  return FailsNow(size) ? nullptr : __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size) {
  return FailsNow(size) ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  return FailsNow(size) ? nullptr : __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  if (FailsNow(size)) return ENOMEM;
  *block = __libc_memalign(alignment, size);
  return *block != nullptr ? 0 : ENOMEM;
}

}  // extern "C"
