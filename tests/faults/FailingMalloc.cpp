// SPDX-License-Identifier: GPL-3.0-or-later
// Replaces the C allocator's entry points of the program it is linked into, and with them those
// of every library it loads (Qt, Scintilla, the C++ runtime), so that one chosen large allocation,
// or allocations of any size at random, fail as they would when memory runs out: a null result
// and ENOMEM.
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

// Random failures: 1 in oneIn allocations of any size, chosen by a hash of the seed and the
// allocation's number, so a seed fails the same allocations on every run.
std::atomic<unsigned long> oneIn{0};  // 0: none
std::atomic<unsigned long> counted{0};
std::atomic<long> failedAtRandom{0};
unsigned long seed = 0;

bool FailsAtRandom() {
  const unsigned long rate = oneIn.load(std::memory_order_relaxed);
  if (rate == 0) return false;
  unsigned long x = (counted.fetch_add(1, std::memory_order_relaxed) + 1) * 0x9E3779B97F4A7C15ul;
  x ^= seed;
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ul;
  x ^= x >> 27;
  if (x % rate != 0) return false;
  failedAtRandom.fetch_add(1, std::memory_order_relaxed);
  errno = ENOMEM;
  return true;
}

bool FailsNow(std::size_t size) {
  if (FailsAtRandom()) return true;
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

void FailAtRandom(unsigned long seedOfFailures, unsigned long rate) {
  seed = seedOfFailures;
  counted = 0;
  failedAtRandom = 0;
  oneIn = rate;
}

long StopFailingAtRandom() {
  oneIn = 0;
  return failedAtRandom;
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
